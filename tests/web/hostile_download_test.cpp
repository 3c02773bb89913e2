// Downloads and package updates against hostile servers of the test kit:
// endless and overlong bodies, dripping transfers, redirects to other
// schemes and without end, manifests nested without end, zip bombs.
#include <curl/curl.h>
#include <zlib.h>

#include <climits>
#include <cstdio>

#include "kit/digest.h"
#include "kit/http_test_server.h"
#include "web/package_manifest.h"
#include "web_test_support.h"
#include "zip_bytes.h"

namespace webtest {
namespace {

using namespace testzip;

// A zip of one deflated entry whose headers tell the truth.
std::string deflated_zip(const std::string& name, const std::string& data) { return one_entry_zip(name, data, true); }

std::string md5_of(const std::string& bytes) { return testkit::md5_hex(bytes); }

// A "file" element whose archive MD5 is that of `served` and whose size is
// `size`: the server may serve more than the manifest says.
std::string file_element(const std::string& name, const std::string& served, size_t size,
                         const std::string& content) {
    return "<file name=\"" + name + "\" md5=\"" + md5_of(served) + "\" src_md5=\"" + md5_of(content) +
           "\" size=\"" + std::to_string(size) + "\"/>";
}

class HostileServerTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        ASSERT_TRUE(hostile_.started()) << hostile_.error();
        g()->set_game_download_url(hostile_.url(""));
    }
    void TearDown() override {
        hostile_.stop();
        EXPECT_TRUE(testkit::ticks_until([this] { return get_share_game_update()->select_download(last_) == 0; }));
        class_game_download::set_max_download_bytes(0);
        class_game_download::set_low_speed_time(class_game_download::kDefaultLowSpeedTime);
        class_game_download::set_drip_window(class_game_download::kDefaultDripWindow);
        get_share_game_update()->set_max_unpacked_bytes(0);
        WebTest::TearDown();
    }

    struct_download_unit unit(const std::string& path, uint32_t max_bytes = 0) {
        struct_download_unit u;
        u.url = hostile_.url(path);
        u.file_path = folder_ + "out" + path;
        u.max_bytes = max_bytes;
        return u;
    }
    // Downloads and waits for the one result; -1000 when none came.
    int fetch(const struct_download_unit& u, int timeout_ms = 20000) {
        Recorder r;
        service()->download_to_file(u, &r, Recorder::download(), nullptr, nullptr);
        if (!testkit::ticks_until([&] { return !r.results.empty(); }, timeout_ms)) return -1000;
        return r.results[0].code;
    }
    std::string installed(int id) const { return folder_ + "games/" + std::to_string(id) + "/"; }
    static std::string games(int id) { return "/games/" + std::to_string(id) + "/"; }
    int update(int id) {
        UpdateRecorder r;
        last_ = get_share_game_update()->download_game(id, &r, UpdateRecorder::result(), nullptr, nullptr, nullptr);
        if (!testkit::ticks_until([&] { return !r.codes.empty(); }, 30000)) return -1000;
        return r.codes[0];
    }
    // Files left below the download service's temporary folder.
    size_t temp_files() const {
        std::vector<std::string> files;
        class_tools::get_files(folder_ + "cache/temp/", files);
        return files.size();
    }

    testkit::HttpTestServer hostile_;
    int last_ = 0;
};

// A download brings at most its bound: the unit's, else the service's. Past
// it the transfer stops and fails (three attempts), and no file is left.
TEST_F(HostileServerTest, ADownloadStopsOnceItPassesItsBound) {
    hostile_.serveEndless("/endless", std::string(64 * 1024, 'e'));
    hostile_.serve("/two-kb", std::string(2048, 'k'), "application/octet-stream");
    hostile_.serveTrickle("/two-kb-in-pieces", std::string(2048, 'p'), 512, std::chrono::milliseconds(1));
    struct Case {
        const char* name;
        std::string path;
        uint32_t unit_bound;
        uint32_t service_bound;  // 0: the default
        int code;
    };
    const Case cases[] = {
        {"endless body, the unit's bound", "/endless", 256 * 1024, 0, class_game_download::kTooLarge},
        {"endless body, the service's bound", "/endless", 0, 256 * 1024, class_game_download::kTooLarge},
        {"announced length past the bound", "/two-kb", 1024, 0, class_game_download::kTooLarge},
        {"exactly the bound", "/two-kb", 2048, 0, 0},
        {"one byte past the bound", "/two-kb-in-pieces", 2047, 0, class_game_download::kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        class_game_download::set_max_download_bytes(c.service_bound);
        const size_t hits = hostile_.hits(c.path);
        const struct_download_unit u = unit(c.path, c.unit_bound);
        EXPECT_EQ(fetch(u), c.code);
        EXPECT_EQ(exists(u.file_path), c.code == 0);
        if (c.code != 0) {
            EXPECT_EQ(hostile_.hits(c.path) - hits, 3u);
        }
        EXPECT_EQ(temp_files(), 0u);
    }
}

// Slow transfers: one that moves a few bytes a second goes on (a weak link
// is slow, not stalled); one that stops moving for the low-speed window, or
// that brings fewer than kDripMinBytes in a drip window, fails as stalled.
// The windows are shortened here: 2 s of low speed; the drip window as the
// case says (the default one of 60 s never ends a transfer of a few seconds).
TEST_F(HostileServerTest, SlowTransfersGoOnAndStalledOrDrippingOnesFail) {
    ASSERT_EQ(class_game_download::kDownloadMinBytesPerSecond, 1);
    ASSERT_EQ(class_game_download::kDripMinBytes, 100);
    hostile_.serveStall("/stalled");
    // 80 bytes a second for 3 s.
    hostile_.serveTrickle("/slow", std::string(240, 's'), 8, std::chrono::milliseconds(100));
    // 20 bytes a second: 20 s for the whole body.
    hostile_.serveTrickle("/drip", std::string(400, 'd'), 4, std::chrono::milliseconds(200));
    // 300 bytes a second for 2 s.
    hostile_.serveTrickle("/steady", std::string(600, 'f'), 30, std::chrono::milliseconds(100));
    struct Case {
        const char* name;
        std::string path;
        long drip_window;  // 0: the default
        int code;
    };
    const Case cases[] = {
        {"no byte for longer than the low-speed window", "/stalled", 0, CURLE_OPERATION_TIMEDOUT},
        {"a few bytes a second", "/slow", 0, 0},
        {"fewer bytes than the drip bound in its window", "/drip", 1, CURLE_OPERATION_TIMEDOUT},
        {"more bytes than the drip bound in every window", "/steady", 2, 0},
    };
    class_game_download::set_low_speed_time(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        class_game_download::set_drip_window(c.drip_window != 0 ? c.drip_window
                                                                : class_game_download::kDefaultDripWindow);
        const size_t hits = hostile_.hits(c.path);
        const struct_download_unit u = unit(c.path);
        EXPECT_EQ(fetch(u, 40000), c.code);
        EXPECT_EQ(exists(u.file_path), c.code == 0);
        EXPECT_EQ(hostile_.hits(c.path) - hits, c.code == 0 ? 1u : 3u);
    }
}

// Redirects lead only to http or https, at most kMaxRedirects times.
TEST_F(HostileServerTest, RedirectsLeadOnlyToHttpAndEndAfterABound) {
    const std::string secret_path = folder_ + "secret.txt";
    write_file(secret_path, "the device's secret");
    hostile_.serveRedirect("/to-file", "file://" + secret_path);
    hostile_.serveRedirect("/to-gopher", "gopher://127.0.0.1:" + std::to_string(hostile_.port()) + "/_x");
    hostile_.serveRedirect("/loop", "/loop");
    const int bound = class_game_download::kMaxRedirects;
    for (int i = 0; i <= bound; ++i) {
        hostile_.serveRedirect("/chain/" + std::to_string(i), "/chain/" + std::to_string(i + 1));
    }
    hostile_.serve("/chain/" + std::to_string(bound + 1), "arrived", "application/octet-stream");
    struct Case {
        std::string path;
        int code;
    };
    const Case cases[] = {
        {"/to-file", CURLE_UNSUPPORTED_PROTOCOL},
        {"/to-gopher", CURLE_UNSUPPORTED_PROTOCOL},
        {"/loop", CURLE_TOO_MANY_REDIRECTS},
        {"/chain/0", CURLE_TOO_MANY_REDIRECTS},  // one more than the bound
        {"/chain/1", 0},                         // exactly the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const struct_download_unit u = unit(c.path);
        EXPECT_EQ(fetch(u), c.code);
        if (c.code == 0) {
            EXPECT_EQ(read_file(u.file_path), "arrived");
        } else {
            EXPECT_FALSE(exists(u.file_path));
        }
    }
    EXPECT_LE(hostile_.hits("/loop"), static_cast<size_t>(3 * (bound + 1)));
}

// The bound of a file's download from its manifest "size", which may
// understate it: the larger of twice the size and the size plus 1 MiB, never
// above the cap; no usable size leaves the download service's own bound.
TEST(ManifestSizeBound, LeavesRoomAboveTheSizeUpToTheCap) {
    constexpr uint32_t kMiB = 1u << 20;
    constexpr uint32_t kCap = 256 * kMiB;
    struct Case {
        int size;
        uint32_t cap;
        uint32_t bound;
    };
    const Case cases[] = {
        {0, kCap, 0},
        {-5, kCap, 0},
        {1, kCap, 1 + kMiB},
        {kMiB - 1, kCap, 2 * kMiB - 1},
        {static_cast<int>(kMiB), kCap, 2 * kMiB},
        {static_cast<int>(kMiB) + 1, kCap, 2 * kMiB + 2},
        {static_cast<int>(100 * kMiB), kCap, 200 * kMiB},
        {static_cast<int>(200 * kMiB), kCap, kCap},
        {INT_MAX, kCap, kCap},
        {static_cast<int>(kMiB), 3 * kMiB / 2, 3 * kMiB / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(manifest_size_bound(c.size, c.cap), c.bound);
    }
}

// An archive may be longer than its manifest entry says, within the bound
// that size gives; past it (or past the service's cap) the file fails though
// its MD5 would match, and the installed version stays.
TEST_F(HostileServerTest, AnArchiveLongerThanItsManifestSaysIsBounded) {
    constexpr size_t kMiB = 1u << 20;
    const std::string small = deflated_zip("a", "return 1");
    // A stored entry of 2.5 MiB: within twice a size of 1.5 MiB, past twice
    // 1 MiB.
    std::string content(5 * kMiB / 2, 'x');
    for (size_t i = 0; i < content.size(); i += 4096) content[i] = static_cast<char>('a' + (i / 4096) % 26);
    const std::string large = one_entry_zip("a", content, false);
    struct Case {
        const char* name;
        int id;
        const std::string* served;  // null: an endless body
        const std::string* content;
        size_t size;
        uint32_t cap;  // 0: the default
        bool installed;
    };
    const std::string small_content = "return 1";
    const Case cases[] = {
        {"one byte more than it says", 4201, &small, &small_content, small.size() - 1, 0, true},
        {"much more than a size of one byte", 4202, &small, &small_content, 1, 0, true},
        {"without end", 4203, nullptr, &small_content, small.size(), 0, false},
        {"within twice its size", 4204, &large, &content, 3 * kMiB / 2, 0, true},
        {"past twice its size and 1 MiB more", 4205, &large, &content, kMiB, 0, false},
        {"within twice its size, past the cap", 4206, &large, &content, 3 * kMiB / 2, 2 * kMiB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        class_game_download::set_max_download_bytes(c.cap);
        const std::string served = c.served != nullptr ? *c.served : small;
        if (c.served != nullptr) {
            hostile_.serve(games(c.id) + "a.lua.zip", served, "application/octet-stream");
        } else {
            hostile_.serveEndless(games(c.id) + "a.lua.zip", std::string(64 * 1024, 'z'));
        }
        hostile_.serve(games(c.id) + "list.xml",
                       "<list version=\"2\">" + file_element("a.lua.zip", served, c.size, *c.content) + "</list>",
                       "application/octet-stream");
        EXPECT_EQ(update(c.id), c.installed ? 0 : 1);
        EXPECT_EQ(g()->get_local_game_version(c.id), c.installed ? 2 : 0);
        EXPECT_EQ(exists(installed(c.id) + "a.lua"), c.installed);
        if (c.installed) {
            EXPECT_EQ(read_file(installed(c.id) + "a.lua"), *c.content);
        } else {
            EXPECT_FALSE(exists(folder_ + "cache/download/" + std::to_string(c.id)));
        }
        EXPECT_EQ(temp_files(), 0u);
    }
}

// A manifest endlessly nested is broken XML: refused before it is parsed or
// walked, with the broken-manifest result.
TEST_F(HostileServerTest, AManifestTenThousandFoldersDeepIsBroken) {
    std::string deep = "<list version=\"3\">";
    for (int i = 0; i < 10000; ++i) deep += "<dir name=\"d\">";
    deep += "<file name=\"a.zip\" md5=\"x\" src_md5=\"y\" size=\"1\"/>";
    for (int i = 0; i < 10000; ++i) deep += "</dir>";
    deep += "</list>";
    hostile_.serve(games(4203) + "list.xml", deep, "application/octet-stream");
    EXPECT_EQ(update(4203), 1);
    EXPECT_EQ(log_lines("download game xml fail => gameid(4203) step(2)"), 1);
    EXPECT_FALSE(exists(installed(4203) + "list.xml"));

    // Installed, it reads as no version and is never walked.
    write_file(installed(4203) + "list.xml", deep);
    EXPECT_EQ(g()->get_local_game_version(4203), 0);
    g()->verification(4203);
    EXPECT_TRUE(exists(installed(4203) + "list.xml"));
}

// An archive that unpacks past the bound fails its file and leaves nothing
// on the disk; the other file of the package still arrives.
TEST_F(HostileServerTest, AZipBombFailsItsFileAndLeavesNothing) {
    const std::string content(4 * 1024 * 1024, '\0');
    const std::string bomb = deflated_zip("b", content);
    ASSERT_LT(bomb.size(), 16u * 1024) << "not a bomb";
    const std::string fine = deflated_zip("f", "fine");
    get_share_game_update()->set_max_unpacked_bytes(1024 * 1024);
    hostile_.serve(games(4204) + "bomb.bin.zip", bomb, "application/octet-stream");
    hostile_.serve(games(4204) + "fine.txt.zip", fine, "application/octet-stream");
    hostile_.serve(games(4204) + "list.xml",
                   "<list version=\"4\">" + file_element("bomb.bin.zip", bomb, bomb.size(), content) +
                       file_element("fine.txt.zip", fine, fine.size(), "fine") + "</list>",
                   "application/octet-stream");
    EXPECT_EQ(update(4204), 1);
    EXPECT_FALSE(exists(installed(4204) + "bomb.bin"));
    EXPECT_FALSE(exists(installed(4204) + "bomb.bin.part"));
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(installed(4204), ec)) {
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
    }
    EXPECT_EQ(read_file(installed(4204) + "fine.txt"), "fine");
    EXPECT_EQ(g()->get_local_game_version(4204), 0);

    // Within the bound the same archive installs.
    get_share_game_update()->set_max_unpacked_bytes(content.size());
    EXPECT_EQ(update(4204), 0);
    EXPECT_EQ(read_file(installed(4204) + "bomb.bin").size(), content.size());
    EXPECT_EQ(g()->get_local_game_version(4204), 4);
}

// An archive that would unpack a "list.xml" at the package root is refused
// however it is spelled: the installed manifest is written by the updater
// alone, last, so a failed update keeps the old version.
TEST_F(HostileServerTest, AnArchiveNeverUnpacksOverTheInstalledManifest) {
    const std::string a = deflated_zip("a", "a1");
    const std::string fake = deflated_zip("l", "<list version=\"99\"/>");
    const std::string bad = deflated_zip("b", "bad");
    const std::string base = games(4301);
    hostile_.serve(base + "a.txt.zip", a, "application/octet-stream");
    hostile_.serve(base + "list.xml.zip", fake, "application/octet-stream");
    hostile_.serve(base + "bad.txt.zip", bad, "application/octet-stream");
    hostile_.serve(base + "list.xml", "<list version=\"1\">" + file_element("a.txt.zip", a, a.size(), "a1") + "</list>",
                   "application/octet-stream");
    ASSERT_EQ(update(4301), 0);
    ASSERT_EQ(g()->get_local_game_version(4301), 1);
    const std::string installed_manifest = read_file(installed(4301) + "list.xml");

    const std::string fake_entry = file_element("list.xml.zip", fake, fake.size(), "<list version=\"99\"/>");
    const std::string bad_entry = "<file name=\"bad.txt.zip\" md5=\"" + md5_of(bad) +
                                  "\" src_md5=\"00000000000000000000000000000000\" size=\"" +
                                  std::to_string(bad.size()) + "\"/>";
    struct Case {
        const char* name;
        std::string entries;
    };
    const Case cases[] = {
        {"at the root", fake_entry},
        {"spelled ./list.xml.zip",
         file_element("./list.xml.zip", fake, fake.size(), "<list version=\"99\"/>")},
        {"in a folder that is the root", "<dir name=\"./\">" + fake_entry + "</dir>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostile_.serve(base + "list.xml", "<list version=\"2\">" + file_element("a.txt.zip", a, a.size(), "a1") +
                                              c.entries + bad_entry + "</list>",
                       "application/octet-stream");
        EXPECT_EQ(update(4301), 2) << "the manifest archive and the bad file fail";
        EXPECT_EQ(g()->get_local_game_version(4301), 1);
        EXPECT_EQ(read_file(installed(4301) + "list.xml"), installed_manifest);
    }
}

// Names that spell one path in another way are put in one form before the
// name check, the download, the unpacking and the sweep of unlisted files:
// the file stays installed and a second update fetches nothing.
TEST_F(HostileServerTest, NamesInAnotherSpellingInstallOnceAndStay) {
    const std::string zip = deflated_zip("c", "c1");
    struct Case {
        const char* name;
        std::string entries;  // of the manifest, around the file c.txt.zip
        std::string path;     // where the file lands below the install folder
        std::string served;   // where the server has the archive
    };
    const std::string c = file_element("c.txt.zip", zip, zip.size(), "c1");
    const Case cases[] = {
        {"a trailing slash", "<dir name=\"sub/\">" + c + "</dir>", "sub/c.txt", "sub/c.txt.zip"},
        {"a doubled slash", "<dir name=\"a//b\">" + c + "</dir>", "a/b/c.txt", "a/b/c.txt.zip"},
        {"a dot level", "<dir name=\"./x\">" + c + "</dir>", "x/c.txt", "x/c.txt.zip"},
        {"a back-slash", "<dir name=\"x\\y\">" + c + "</dir>", "x/y/c.txt", "x/y/c.txt.zip"},
        {"a dot before a file", file_element("./c.txt.zip", zip, zip.size(), "c1"), "c.txt", "c.txt.zip"},
    };
    int id = 4310;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ++id;
        hostile_.serve(games(id) + k.served, zip, "application/octet-stream");
        hostile_.serve(games(id) + "list.xml", "<list version=\"1\">" + k.entries + "</list>", "application/octet-stream");
        EXPECT_EQ(update(id), 0);
        EXPECT_EQ(read_file(installed(id) + k.path), "c1");
        EXPECT_EQ(g()->get_local_game_version(id), 1);
        const size_t hits = hostile_.hits(games(id) + k.served);
        EXPECT_EQ(hits, 1u);
        EXPECT_EQ(update(id), 0);
        EXPECT_EQ(hostile_.hits(games(id) + k.served), hits) << "fetched again";
        EXPECT_EQ(read_file(installed(id) + k.path), "c1");
    }
}

// The depth is counted as the parser reads the text: markup inside
// comments, CDATA, declarations and quoted values does not nest, "/>"
// closes at once, and nothing hides a level from the count.
TEST(ManifestDepth, IsCountedAsTheParserReadsTheText) {
    auto nested = [](int levels, const std::string& inner = "") {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "<d>";
        text += inner;
        for (int i = 0; i < levels; ++i) text += "</d>";
        return text;
    };
    const int max = kMaxManifestDepth;
    struct Case {
        const char* name;
        std::string text;
        bool within;
    };
    const Case cases[] = {
        {"exactly the bound", nested(max), true},
        {"one level more", nested(max + 1), false},
        {"siblings do not nest", "<list>" + std::string(10000, ' ') + nested(1, "<f/><f/><f a=\"/\"/>") + "</list>",
         true},
        {"self-closed at the bound", nested(max - 1, "<f/>"), true},
        {"open at the bound's end", nested(max - 1, "<f>x</f>"), true},
        {"one more behind a self-closed sibling", nested(max, "<f/><g></g>"), false},
        {"markup in a comment", "<r><!--" + nested(max) + "--></r>", true},
        {"markup in CDATA", "<r><![CDATA[" + nested(max) + "]]></r>", true},
        {"markup in a processing instruction", "<?xml version=\"1.0\"?><?p " + nested(max) + "?><r/>", true},
        {"markup in an attribute", "<r a=\"" + nested(max) + "\" b='/>'/>", true},
        {"a '>' inside a quoted value is no end of the tag", nested(max, "<f a=\">\"></f>"), false},
        {"a \"/>\" inside a quoted value does not close", nested(max, "<f a=\"/>\"></f>"), false},
        {"a doctype subset holds no elements", "<!DOCTYPE r [<!ENTITY e \"" + nested(max) + "\">]>" + nested(2), true},
        {"another declaration ends at its first '>'", "<!X [>" + nested(max + 1) + "]>", false},
        {"a comment does not close a level", nested(max, "<!-- </d> --><e></e>"), false},
        {"closing tags end levels", nested(max) + nested(max), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xml_depth_within(c.text.c_str(), max), c.within);
        package_manifest manifest;
        if (!c.within) {
            EXPECT_FALSE(manifest.parse(c.text));
        }
    }
    package_manifest manifest;
    EXPECT_TRUE(manifest.parse(nested(max))) << "the bound itself parses";
}

}  // namespace
}  // namespace webtest
