/*
 * Checks reading entries from zip archives and unpacking an archive's first entry to a file. The
 * fixture writes a small archive with three entries and keeps its bytes in good; the damage tests
 * cut or flip copies of those bytes and write them back under the same name. A read must give the
 * exact content or fail with an empty result. An unpack must replace its target completely or
 * leave the old file as it was, with no stray file beside it. Several tests use fixed byte
 * offsets, so they depend on the order and names of the entries.
 */
#include <dirent.h>

#include <random>

#include "engine/file_utils.h"
#include "engine/zip.h"
#include "files_test_support.h"

namespace {

using engine::FileUtils;
using files_test::bytesOf;
using files_test::makeZip;
using files_test::readFile;
using files_test::TempDir;
using files_test::writeFile;

// Adds the running number after each piece: ("ab", 3) gives "ab0ab1ab2". The text still compresses
// well but is not one plain repeat.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece + std::to_string(i);
    return out;
}

// Names with a leading dot count too, so a hidden temporary file would be noticed. A folder that
// can't be opened gives 0.
size_t countEntries(const std::string& folder) {
    size_t n = 0;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    while (dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") ++n;
    }
    ::closedir(dir);
    return n;
}

class ZipArchives : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp.path().empty());
        json = "{\"messages\":[\"" + repeated("\xe4\xbd\xa0\xe5\xa5\xbd", 200) + "\"]}";
        // "1.json" has to stay first: the first-entry tests expect it, and the damage tests
        // compute offsets from its header and name.
        ASSERT_TRUE(makeZip(archive(), {{"1.json", json, true},
                                        {"dir/stored.txt", "stored bytes", false},
                                        {"empty.txt", "", true}}));
        // The intact bytes, from which tests build damaged copies before overwriting the archive.
        good = readFile(archive());
        ASSERT_GT(good.size(), 100u);
    }
    std::string archive() const { return tmp / "0.zip"; }

    TempDir tmp;
    FileUtils* fu = FileUtils::getInstance();
    std::string json;
    std::string good;
};

TEST_F(ZipArchives, ReadsEntriesByName) {
    // Starts at a wrong value, so the check shows that the call really sets it.
    size_t size = 99;
    EXPECT_EQ(fu->getFileDataFromZip(archive(), "1.json", &size), bytesOf(json));
    EXPECT_EQ(size, json.size());
    EXPECT_EQ(fu->getFileDataFromZip(archive(), "dir/stored.txt"), bytesOf("stored bytes"));

    // Not empty at first: reading an empty entry succeeds and must still clear old content. Only
    // the return value tells this from a failure.
    std::vector<uint8_t> out{7};
    EXPECT_TRUE(engine::zip::readEntry(archive(), "empty.txt", out));
    EXPECT_TRUE(out.empty());

    std::string name;
    EXPECT_TRUE(engine::zip::readFirstEntry(archive(), out, &name));
    EXPECT_EQ(name, "1.json");
    EXPECT_EQ(out, bytesOf(json));
}

TEST_F(ZipArchives, ArchiveIsFoundThroughTheSearchPaths) {
    // Restores the search paths when the body ends, before the fixture removes the folder they
    // point to.
    files_test::FileUtilsStateGuard guard;
    fu->setSearchPaths({tmp.path()});
    EXPECT_EQ(fu->getFileDataFromZip("0.zip", "dir/stored.txt"), bytesOf("stored bytes"));
}

TEST_F(ZipArchives, MissingArchiveOrEntryGivesNothing) {
    struct Case {
        std::string archive;
        std::string entry;
    };
    const Case cases[] = {
        {tmp / "none.zip", "1.json"},  // no archive
        {archive(), "2.json"},         // no such entry
        {archive(), "1.JSON"},         // names are case-sensitive
        {archive(), ""},
        {"", "1.json"},
        {tmp.path(), "1.json"},  // a folder
    };
    for (const Case& c : cases) {
        size_t size = 99;
        EXPECT_TRUE(fu->getFileDataFromZip(c.archive, c.entry, &size).empty()) << c.archive << " " << c.entry;
        EXPECT_EQ(size, 0u);
        // The old byte must be gone even when the read fails, so a caller can't take it for the
        // entry's content.
        std::vector<uint8_t> out{1};
        EXPECT_FALSE(engine::zip::readEntry(c.archive, c.entry, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST_F(ZipArchives, DamagedArchivesFailCleanly) {
    // A fixed seed gives the same garbage in each run, so a failure can be repeated.
    std::mt19937 random(20260101);
    std::string garbage(good.size(), '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    // The deflated data of "1.json" starts after the 30-byte local header and
    // the name.
    std::string flippedData = good;
    // The header's 30 bytes and the 6 of "1.json" put the start of the data at 36, so this flips
    // byte 46. It holds because makeZip writes no extra field.
    flippedData[30 + 6 + 10] ^= 0x55;
    std::string flippedCrc = good;
    // The central directory keeps its own copy of the CRC, so the two now disagree while the data
    // itself is intact.
    flippedCrc[14] ^= 0x01;  // CRC in the local header
    // This entry is not compressed, so its text can be searched for in the archive.
    const size_t storedData = good.find("stored bytes");
    ASSERT_NE(storedData, std::string::npos);
    std::string flippedStored = good;
    // Turns the 'r' of "stored" into 'R'. The length stays right, so only the CRC can reveal it.
    flippedStored[storedData + 3] ^= 0x20;

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The end record takes the last 22 bytes. Cutting 10 damages it; cutting 40 removes it and 18
    // bytes of the central directory. In the last case the end record is whole, but the directory
    // it points to is garbage.
    const Case cases[] = {
        {"empty file", ""},
        {"4 bytes", good.substr(0, 4)},
        {"local header only", good.substr(0, 30)},
        {"half", good.substr(0, good.size() / 2)},
        {"end record cut", good.substr(0, good.size() - 10)},
        {"central directory cut", good.substr(0, good.size() - 40)},
        {"garbage", garbage},
        {"garbage with end record", garbage.substr(0, garbage.size() - 22) + good.substr(good.size() - 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(archive(), c.bytes);
        std::vector<uint8_t> out;
        EXPECT_FALSE(engine::zip::readEntry(archive(), "1.json", out));
        EXPECT_FALSE(engine::zip::readEntry(archive(), "dir/stored.txt", out));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(fu->getFileDataFromZip(archive(), "1.json").empty());
        EXPECT_FALSE(engine::zip::readFirstEntry(archive(), out));
    }

    // Damage inside one entry's data spoils that entry only.
    const Case entryCases[] = {
        {"deflated data flipped", flippedData},
        {"crc flipped", flippedCrc},
    };
    // The central directory is untouched here, so the reader finds both entries and has to notice
    // the damage from the entry itself.
    for (const Case& c : entryCases) {
        SCOPED_TRACE(c.what);
        writeFile(archive(), c.bytes);
        std::vector<uint8_t> out;
        EXPECT_FALSE(engine::zip::readEntry(archive(), "1.json", out));
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(engine::zip::readEntry(archive(), "dir/stored.txt", out));
    }
    writeFile(archive(), flippedStored);
    std::vector<uint8_t> out;
    EXPECT_FALSE(engine::zip::readEntry(archive(), "dir/stored.txt", out));
    EXPECT_TRUE(engine::zip::readEntry(archive(), "1.json", out));
}

// Every truncation and every single-byte change either fails or still gives
// exactly the original bytes (a changed time stamp, say); never other bytes.
TEST_F(ZipArchives, NoDamageGivesWrongBytes) {
    const std::vector<uint8_t> stored = bytesOf("stored bytes");
    // The ASSERTs return from the lambda only, so the loops below go on after a failure, and what
    // names the cut or byte concerned.
    auto check = [&](const std::string& bytes, const std::string& what) {
        writeFile(archive(), bytes);
        std::vector<uint8_t> out;
        if (engine::zip::readEntry(archive(), "1.json", out)) {
            ASSERT_EQ(out, bytesOf(json)) << what;
        } else {
            ASSERT_TRUE(out.empty()) << what;
        }
        if (engine::zip::readEntry(archive(), "dir/stored.txt", out)) {
            ASSERT_EQ(out, stored) << what;
        }
    };
    // Begins with an empty file and ends one byte short of the whole archive.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        check(good.substr(0, cut), "cut at " + std::to_string(cut));
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::string damaged = good;
        // XOR with a value other than 0 changes every byte it is applied to, so no round tests the
        // intact archive: the leading 'P', 0x50, becomes 0xF5.
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        check(damaged, "byte " + std::to_string(at));
    }
}

TEST_F(ZipArchives, UnpackFirstEntryReplacesTheTargetOrLeavesItAlone) {
    const std::string dest = tmp / "out/b.lua";
    ASSERT_TRUE(fu->createDirectory(tmp / "out"));
    writeFile(dest, "old script");
    EXPECT_TRUE(fu->unpackFirstEntry(archive(), dest));
    EXPECT_EQ(readFile(dest), json);
    // One entry is the target itself; a temporary file left behind would make it two.
    EXPECT_EQ(countEntries(tmp / "out"), 1u);

    const std::string empty = tmp / "empty.zip";
    // Without entries only the closing records are written: a valid archive that has no first
    // entry to unpack.
    ASSERT_TRUE(makeZip(empty, {}));
    const std::string emptyFirst = tmp / "empty_first.zip";
    // The second entry has content, so skipping the empty first one would be noticed.
    ASSERT_TRUE(makeZip(emptyFirst, {{"e", "", true}, {"f", "x", true}}));

    writeFile(dest, "old script");
    struct Case {
        const char* what;
        std::string archive;
        std::string dest;
    };
    // 30 bytes take away the end record and 8 bytes of the central directory.
    writeFile(tmp / "cut.zip", good.substr(0, good.size() - 30));
    std::string flipped = good;
    // The same byte 46 as in the damage test, inside the deflated data of "1.json".
    flipped[30 + 6 + 10] ^= 0x55;
    writeFile(tmp / "flipped.zip", flipped);
    const Case failures[] = {
        {"missing archive", tmp / "none.zip", dest},
        {"archive without entries", empty, dest},
        {"truncated", tmp / "cut.zip", dest},
        {"bad data", tmp / "flipped.zip", dest},
        {"target folder missing", archive(), tmp / "nowhere/b.lua"},
        {"target is a folder", archive(), tmp / "out"},
        {"no target", archive(), ""},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(fu->unpackFirstEntry(c.archive, c.dest));
        // Looks at the fixture's dest, not c.dest, so failures aimed at another target must leave
        // this file alone as well.
        EXPECT_EQ(readFile(dest), "old script");
        EXPECT_EQ(countEntries(tmp / "out"), 1u);  // no temporary file left
    }

    // An empty first entry is a success and empties the target. It comes last because the loop
    // above needs the old script in place.
    EXPECT_TRUE(fu->unpackFirstEntry(emptyFirst, dest));
    EXPECT_EQ(readFile(dest), "");
}

}  // namespace
