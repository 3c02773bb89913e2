// Unpacking an archive's first entry while its bytes arrive: whenever the
// stream says it succeeded, the entry is exactly what reading the finished
// file gives; archives it cannot follow, and damaged ones, are left to that
// reader.
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/zip.h"
#include "kit/files.h"
#include "zip_bytes.h"

namespace {

using namespace testzip;


// Archives with chosen features or damage are built in memory, written to a temporary folder and
// read in two ways: streamFirstEntry reads the finished file, while FirstEntryStream gets the same
// bytes in pieces and then the file's path in finish. The test compares the two outputs whenever
// the stream reports success, and also checks which archives the stream must decline. A second
// test has the sink refuse data midway. A default ZipShape gives one deflated, undamaged entry,
// and each case changes a field or two of it. The file has to be on disk before finish is called.
struct ZipShape {
    unsigned method = 8;
    bool descriptor = false;      // sizes and CRC after the data (flag bit 3)
    bool encrypted = false;       // flag bit 0
    std::string prefix;           // bytes before the archive
    long crc_delta = 0;           // added to the CRC of both headers
    long central_size_delta = 0;  // added to the central entry's unpacked size
    size_t cut = 0;               // bytes cut off the data
    std::string second;           // a second entry's content, when not empty
};

// An archive of one (or two) entries, written byte by byte.
std::string make_zip(const std::string& data, const ZipShape& s) {
    struct Entry {
        std::string name, data, packed;
        unsigned long crc;
        size_t offset;
    };
    std::vector<Entry> entries;
    entries.push_back({"e", data, "", 0, 0});
    if (!s.second.empty()) entries.push_back({"f", s.second, "", 0, 0});
    std::string out = s.prefix;
    const unsigned flags = (s.descriptor ? 8u : 0u) | (s.encrypted ? 1u : 0u);
    for (Entry& e : entries) {
        // The CRC is taken over the unpacked data. A delta that carries it past 32 bits wraps,
        // because put32 writes the low 32 bits: 0xffffffff plus 1 is stored as 0.
        e.crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())) +
                static_cast<unsigned long>(s.crc_delta);
        // Any method other than 8 leaves the data as it is, though its number still goes into the
        // headers.
        e.packed = s.method == 8 ? deflate_raw(e.data, Z_BEST_SPEED) : e.data;
        // The cut comes before the sizes are written, so the headers agree with the shortened data
        // and the damage shows in the deflate data itself, which lacks its end. A cut longer than
        // the data leaves it empty rather than underflowing.
        if (&e == &entries[0] && s.cut > 0) e.packed.resize(e.packed.size() - std::min(s.cut, e.packed.size()));
        // Offsets leave out the prefix. With the 23 bytes of "junk before the archive" the first
        // entry is recorded at 0 but lies at byte 23 of the file.
        e.offset = out.size() - s.prefix.size();
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, flags);
        put16(out, s.method);
        put16(out, 0);
        put16(out, 0x21);
        // With a descriptor the local header carries zeros, so a reader going front to back learns
        // the sizes and CRC after the data; the central entry below has the real values either
        // way.
        put32(out, s.descriptor ? 0 : e.crc);
        put32(out, s.descriptor ? 0 : e.packed.size());
        put32(out, s.descriptor ? 0 : e.data.size());
        put16(out, static_cast<unsigned>(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.packed;
        if (s.descriptor) {
            put32(out, 0x08074b50);
            put32(out, e.crc);
            put32(out, e.packed.size());
            put32(out, e.data.size());
        }
    }
    const size_t central = out.size() - s.prefix.size();
    for (const Entry& e : entries) {
        put32(out, 0x02014b50);
        put16(out, 20);
        put16(out, 20);
        put16(out, flags);
        put16(out, s.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, e.crc);
        put32(out, e.packed.size());
        // The address comparison picks out the first entry, which is why the loop must take
        // references. Its local header or descriptor keeps the true size, so the two records
        // disagree.
        put32(out, e.data.size() + (&e == &entries[0] ? static_cast<unsigned long>(s.central_size_delta) : 0));
        put16(out, static_cast<unsigned>(e.name.size()));
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, e.offset);
        out += e.name;
    }
    const size_t central_size = out.size() - s.prefix.size() - central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, central_size);
    put32(out, central);
    put16(out, 0);
    return out;
}

class ZipStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::make_temp_folder("hall-zip-stream");
        ASSERT_FALSE(folder_.empty());
    }
    // This also runs when SetUp failed on an empty folder name; the error_code overload keeps a
    // failed removal from throwing.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string folder_;
};

TEST_F(ZipStreamTest, TheStreamGivesWhatTheFileGivesOrStepsAside) {
    std::string data;
    // The product peaks at 199999 * 7919 = 1583792081, which still fits a 32-bit int. The bytes
    // repeat every 251, so the data deflates well.
    for (int i = 0; i < 200000; ++i) data += static_cast<char>((i * 7919) % 251);
    struct Case {
        const char* name;
        std::string archive;
        uint64_t max_bytes;
        bool streams;  // the stream succeeds (else the file reader decides)
    };
    ZipShape stored;
    stored.method = 0;
    ZipShape descriptor;
    descriptor.descriptor = true;
    // Stored data has no end marker of its own, so with zero sizes in the local header nothing
    // ahead of the data says where it stops; deflate data marks its own end.
    ZipShape stored_descriptor = stored;
    stored_descriptor.descriptor = true;
    ZipShape encrypted;
    encrypted.encrypted = true;
    ZipShape prefixed;
    prefixed.prefix = "junk before the archive";
    ZipShape bad_crc;
    bad_crc.crc_delta = 1;
    ZipShape central_differs;
    central_differs.central_size_delta = 1;
    ZipShape truncated;
    truncated.cut = 10;
    ZipShape two;
    two.second = "the second entry";
    // The bound of 1u << 20 is 1048576, well above the 200000 bytes of data; the two bound cases
    // use 199999, one byte too few.
    const std::vector<Case> cases = {
        {"deflated", make_zip(data, {}), 1u << 20, true},
        {"stored", make_zip(data, stored), 1u << 20, true},
        {"empty-entry", make_zip("", stored), 1u << 20, true},
        {"deflated-with-descriptor", make_zip(data, descriptor), 1u << 20, true},
        {"two-entries", make_zip(data, two), 1u << 20, true},
        {"stored-with-descriptor", make_zip(data, stored_descriptor), 1u << 20, false},
        {"encrypted", make_zip(data, encrypted), 1u << 20, false},
        {"prefixed", make_zip(data, prefixed), 1u << 20, false},
        {"wrong-crc", make_zip(data, bad_crc), 1u << 20, false},
        {"central-size-differs", make_zip(data, central_differs), 1u << 20, false},
        {"truncated-data", make_zip(data, truncated), 1u << 20, false},
        {"past-the-bound", make_zip(data, {}), data.size() - 1, false},
        {"stored-past-the-bound", make_zip(data, stored), data.size() - 1, false},
        {"not-a-zip", std::string(5000, 'x'), 1u << 20, false},
        {"cut-short", make_zip(data, {}).substr(0, 1000), 1u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_ + c.name + ".zip";
        testkit::write_file(path, c.archive);
        std::string from_file;
        // The result is not checked here because a case with streams false leaves open whether the
        // file reader succeeds.
        const bool file_ok = engine::zip::streamFirstEntry(path, c.max_bytes, [&](const uint8_t* d, size_t n) {
            from_file.append(reinterpret_cast<const char*>(d), n);
            return true;
        });
        // For a stored archive of 200100 bytes, 16384 gives twelve full pieces and a last one of
        // 3492, and the final size hands over everything in one call.
        for (size_t chunk : {size_t{1}, size_t{7}, size_t{16384}, c.archive.size() + 1}) {
            SCOPED_TRACE(chunk);
            // Feeding single bytes is skipped for the large stored archives to save time; the
            // small ones still get it, so headers are split at each byte.
            if (chunk == 1 && c.archive.size() > 100000) continue;
            std::string streamed;
            engine::zip::FirstEntryStream stream(c.max_bytes, [&](const uint8_t* d, size_t n) {
                streamed.append(reinterpret_cast<const char*>(d), n);
                return true;
            });
            for (size_t at = 0; at < c.archive.size(); at += chunk) {
                const size_t n = std::min(chunk, c.archive.size() - at);
                stream.feed(reinterpret_cast<const uint8_t*>(c.archive.data() + at), n);
            }
            const bool ok = stream.finish(path);
            EXPECT_EQ(ok, c.streams);
            if (ok) {
                EXPECT_TRUE(file_ok);
                EXPECT_EQ(streamed, from_file);
            }
        }
        if (c.streams) {
            EXPECT_TRUE(file_ok);
            // The name is wrapped in std::string so that the text is compared, not two pointers.
            // For the two-entry archive, equality with data also shows that the second entry stays
            // out of the output.
            EXPECT_EQ(from_file, std::string(c.name) == "empty-entry" ? "" : data);
        }
    }
}

// A sink that refuses ends the stream: it hears nothing more and fails.
TEST_F(ZipStreamTest, ARefusingSinkEndsTheStream) {
    std::string data(300000, 'a');
    for (size_t i = 0; i < data.size(); i += 3) data[i] = static_cast<char>(i % 97);
    const std::string archive = make_zip(data, {});
    const std::string path = folder_ + "a.zip";
    testkit::write_file(path, archive);
    int calls = 0;
    // The sink accepts its first call and refuses its second. The 300000 bytes stay below the
    // bound, so the refusal is what ends the stream.
    engine::zip::FirstEntryStream stream(1u << 20, [&](const uint8_t*, size_t) { return ++calls < 2; });
    // Feeding goes on after the refusal, so a count still at 2 afterwards proves that later pieces
    // no longer reach the sink.
    for (size_t at = 0; at < archive.size(); at += 4096) {
        stream.feed(reinterpret_cast<const uint8_t*>(archive.data() + at), std::min<size_t>(4096, archive.size() - at));
    }
    EXPECT_TRUE(stream.failed());
    EXPECT_EQ(calls, 2);
    // The file on disk is complete and undamaged, yet finish must still report the failure.
    EXPECT_FALSE(stream.finish(path));
}

}  // namespace
