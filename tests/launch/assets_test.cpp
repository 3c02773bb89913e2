// The compiled-in launch assets: what the table holds (kinds and sizes the
// layouts expect, the caption fonts' glyphs, the splash armature), and
// writing them: all on a clean folder, none again, a deleted one again, a
// foreign one kept, no partial file after a failed write.
#include <sys/resource.h>

#include <csignal>
#include <map>
#include <set>

#include <json/json.h>

#include "core/hall_json.h"
#include "launch_fixture.h"
#include "web/launch_assets.h"

namespace launch_test {
namespace {

// The compiled-in table as name to bytes, the same shape as written() returns, so the two can be
// compared directly.
std::map<std::string, std::string> table() {
    int count = 0;
    const struct_launch_asset* assets = launch_asset_table(count);
    std::map<std::string, std::string> out;
    for (int i = 0; i < count; ++i) {
        out[assets[i].name] = std::string(reinterpret_cast<const char*>(assets[i].data), assets[i].length);
    }
    return out;
}

// Width and height from a PNG's header; 0, 0 when it is not one.
std::pair<int, int> png_size(const std::string& bytes) {
    // A PNG starts with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type.
    // Width therefore sits at offset 16 and height at 20, both big-endian, and 24 bytes are enough
    // to read them.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        // The casts to unsigned char stop bytes of 0x80 and above from being sign-extended where
        // char is signed.
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

// Code points of a UTF-8 text.
std::vector<int> code_points(const std::string& text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, and the mask keeps its payload bits. For 确 (E7
        // A1 AE) n is 3, the mask 0x0F leaves 7, and the two following bytes add six bits each: 7,
        // 0x1E1, 0x786E. The text must be well-formed UTF-8, since the following bytes are not
        // checked.
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        int cp = n == 1 ? c : c & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// Spot-checks the order at the first, ninth and last entry. Thirteen of the eighteen files are
// pictures, checked by size; the other five are the sound, the two caption fonts, and the splash
// animation's JSON and plist, looked at here and in the next two tests.
TEST(LaunchAssetTable, HoldsTheEighteenFilesInTheirOrderWithTheSizesTheLayoutsExpect) {
    int count = 0;
    const struct_launch_asset* assets = launch_asset_table(count);
    ASSERT_EQ(count, 18);
    EXPECT_STREQ(assets[0].name, "scene_update/back.png");
    EXPECT_STREQ(assets[8].name, "scene_update/sound.mp3");
    EXPECT_STREQ(assets[17].name, "common/messagebox/title.png");
    const std::map<std::string, std::pair<int, int>> pictures = {
        {"scene_update/back.png", {20, 20}},         {"scene_update/logo.png", {600, 150}},
        {"scene_update/ani_logo.png", {1024, 256}},  {"scene_update/hint.png", {460, 310}},
        {"scene_update/progress1.png", {100, 8}},    {"scene_update/progress2.png", {100, 8}},
        {"common/messagebox/back.png", {592, 391}},  {"common/messagebox/logo.png", {532, 324}},
        {"common/messagebox/btn_ok.png", {216, 78}}, {"common/messagebox/btn_cancel.png", {216, 78}},
        {"common/messagebox/ok.png", {400, 300}},    {"common/messagebox/cancel.png", {400, 300}},
        {"common/messagebox/title.png", {320, 62}},
    };
    const std::map<std::string, std::string> files = table();
    size_t total = 0;
    for (const auto& file : files) total += file.second.size();
    EXPECT_LT(total, 200u * 1024) << "the launch assets should stay small";
    for (const auto& picture : pictures) {
        ASSERT_EQ(files.count(picture.first), 1u) << picture.first;
        EXPECT_EQ(png_size(files.at(picture.first)), picture.second) << picture.first;
    }
    // An MPEG audio frame header.
    const std::string& sound = files.at("scene_update/sound.mp3");
    ASSERT_GE(sound.size(), 4u);
    // A frame header begins with eleven set bits: all of the first byte and the top three of the
    // second. A file that opens with an ID3 tag would fail here, since its first byte is "I".
    EXPECT_EQ(static_cast<unsigned char>(sound[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(sound[1]) & 0xE0, 0xE0);
}

// Searches the text form of the font descriptions. Each caption is checked against both fonts, so
// either button can show any of them.
TEST(LaunchAssetTable, CaptionFontsCoverEveryButtonCaption) {
    const std::map<std::string, std::string> files = table();
    for (const char* font : {"ok", "cancel"}) {
        SCOPED_TRACE(font);
        const std::string& fnt = files.at(std::string("common/messagebox/") + font + ".fnt");
        EXPECT_NE(fnt.find(" size=40 "), std::string::npos);
        EXPECT_NE(fnt.find("lineHeight=40 "), std::string::npos);
        EXPECT_NE(fnt.find(" pages=1 "), std::string::npos);
        EXPECT_NE(fnt.find(std::string("page id=0 file=\"") + font + ".png\""), std::string::npos);
        for (const char* caption : {"确定", "取消", "立即重试", "咨询客服", "我知道了", "立即购买", "稍后再说"}) {
            for (int cp : code_points(caption)) {
                // The space after the number ends the match, so a longer id that starts with the
                // same digits does not count. For 确 the search is for "char id=30830 ".
                EXPECT_NE(fnt.find("char id=" + std::to_string(cp) + " "), std::string::npos)
                    << caption << " U+" << std::hex << cp;
            }
        }
    }
}

TEST(LaunchAssetTable, SplashArmatureIsOneOnceOnlyAnimationOf104FramesOverASixteenFrameAtlas) {
    const std::map<std::string, std::string> files = table();
    Json::Value root;
    ASSERT_TRUE(parse_json_text(files.at("scene_update/ani_logo.json"), root));
    EXPECT_EQ(root["atlases"][0].asString(), "ani_logo.plist");
    ASSERT_EQ(root["armatures"].size(), 1u);
    const Json::Value& armature = root["armatures"][0];
    EXPECT_EQ(armature["name"].asString(), "ani_logo");
    ASSERT_EQ(armature["animations"].size(), 1u);
    EXPECT_EQ(armature["animations"][0]["frames"].asInt(), 104);
    EXPECT_FALSE(armature["animations"][0]["loop"].asBool());
    const std::string& plist = files.at("scene_update/ani_logo.plist");
    std::set<std::string> frames;
    // Collects the distinct keys beginning with "logo_". Searching again from at + 1 moves past
    // the current match, and the set counts a repeated name once.
    for (size_t at = plist.find("<key>logo_"); at != std::string::npos; at = plist.find("<key>logo_", at + 1)) {
        frames.insert(plist.substr(at, plist.find("</key>", at) - at));
    }
    EXPECT_EQ(frames.size(), 16u);
    EXPECT_NE(plist.find("<string>ani_logo.png</string>"), std::string::npos);
}

// Gives each test an empty folder as the engine's writable path. The process id in its name keeps
// test processes running side by side apart.
class LaunchAssetWriting : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = (std::filesystem::temp_directory_path() / ("launch_assets_" + std::to_string(::getpid()))).string() +
                  "/";
        // Clears what an earlier run with the same process id may have left; the tests compare the
        // whole folder content, so one stray file would fail them.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::FileUtils::getInstance()->setWritablePath(folder_);
    }
    void TearDown() override {
        // With an error code remove_all reports trouble without throwing, so a failed cleanup does
        // not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string path(const std::string& name) const { return folder_ + "games/7000/" + name; }
    // Every file below games/7000/, relative name -> content.
    std::map<std::string, std::string> written() const {
        // Names are made relative to the base so that they equal the table's names. Only regular
        // files are listed: empty folders left by a failed write go unnoticed, but a partial file
        // would show up.
        std::map<std::string, std::string> out;
        const std::filesystem::path base = folder_ + "games/7000";
        if (!std::filesystem::exists(base)) return out;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base)) {
            if (entry.is_regular_file()) {
                out[std::filesystem::relative(entry.path(), base).string()] = read_file(entry.path().string());
            }
        }
        return out;
    }
    std::string folder_;
};

TEST_F(LaunchAssetWriting, CleanFolderGetsAllWrittenAgainNoneAndMissingOnesBack) {
    cppimages();
    EXPECT_EQ(written(), table());
    // A second run writes nothing: every asset is there.
    int count = 0;
    const struct_launch_asset* assets = launch_asset_table(count);
    // cppimage() returns 0 here because the file exists, but also when a write fails, as the next
    // test shows. The return value alone cannot tell the two apart, so the folder content is
    // compared as well.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(cppimage(path(assets[i].name), const_cast<unsigned char*>(assets[i].data), assets[i].length), 0)
            << assets[i].name;
    }
    // A deleted asset comes back; one with other content (a newer package
    // file) is kept; foreign files stay.
    std::filesystem::remove(path("scene_update/logo.png"));
    write_file(path("common/messagebox/title.png"), "newer title");
    write_file(path("common/other.txt"), "foreign");
    cppimages();
    // Starts from the full table, so the deleted logo.png must be back with its original bytes,
    // while the two files written by hand must be unchanged.
    std::map<std::string, std::string> expected = table();
    expected["common/messagebox/title.png"] = "newer title";
    expected["common/other.txt"] = "foreign";
    EXPECT_EQ(written(), expected);
}

TEST_F(LaunchAssetWriting, AFailedWriteLeavesNoFileBehind) {
    const std::string big(64 * 1024, 'b');
    // A folder that cannot be made (a file stands in its place).
    write_file(path("blocked"), "file");
    EXPECT_EQ(cppimage(path("blocked/x.png"), reinterpret_cast<unsigned char*>(const_cast<char*>(big.data())),
                       static_cast<int>(big.size())),
              0);
    // A write that stops part-way: files may not grow beyond 1 KiB.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write call fails instead and cppimage() gets to handle the error.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be set
    // again without privileges.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = cppimage(path("scene_update/partial.png"),
                                reinterpret_cast<unsigned char*>(const_cast<char*>(big.data())),
                                static_cast<int>(big.size()));
    // Both settings are put back before any expectation runs, because the limit covers every file
    // this process writes, test reports included. The limit goes first, so no write can meet it
    // with the signal's old action in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 0);
    // A leftover from the interrupted write would be listed here as "scene_update/partial.png".
    std::map<std::string, std::string> left = written();
    EXPECT_EQ(left.size(), 1u);  // only the blocking file
    EXPECT_EQ(left.count("blocked"), 1u);
    // The next launch writes it whole.
    EXPECT_EQ(cppimage(path("scene_update/partial.png"),
                       reinterpret_cast<unsigned char*>(const_cast<char*>(big.data())), static_cast<int>(big.size())),
              1);
    // Comparing all 65536 bytes shows that the file was written whole, which the return value of 1
    // does not prove by itself.
    EXPECT_EQ(read_file(path("scene_update/partial.png")), big);
}

}  // namespace
}  // namespace launch_test
