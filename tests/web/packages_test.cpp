// Installed package versions, the installation of packaged copies and the
// check of an installed package; the common package's packaged copy and its
// update from the bundled server.
#include "web_test_support.h"

namespace webtest {
namespace {

// Each test lays out a packaged copy in a folder on the engine's search path, runs install,
// verification or an update, and then reads the files below games/<id>/ and the local version. The
// version is the main witness: it comes from the installed list.xml, so it tells whether the
// manifest itself was put in place.
class PackagesTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        packaged_ = folder_ + "packaged/";
        std::filesystem::create_directories(packaged_);
        engine::FileUtils::getInstance()->addSearchPath(packaged_, true);
    }
    void TearDown() override {
        // The FileUtils instance is shared by the whole process, so a path left in it would let
        // later tests find this test's packages.
        engine::FileUtils::getInstance()->removeSearchPath(packaged_);
        WebTest::TearDown();
    }
    std::string installed(int id) const { return folder_ + "games/" + std::to_string(id) + "/"; }
    std::string packaged(int id) const { return packaged_ + std::to_string(id) + "/"; }
    // A packaged copy: files unpacked and a manifest naming them.
    void make_packaged(int id, int version, const std::vector<std::pair<std::string, std::string>>& files,
                       const std::string& before = "") {
        // The text in `before` lands in front of the root element, for instance a byte order mark.
        // Names are put into the XML unescaped, so they must hold no quotes, ampersands or angle
        // brackets.
        std::string xml = before + "<list version=\"" + std::to_string(version) + "\">";
        for (const auto& f : files) {
            write_file(packaged(id) + f.first, f.second);
            const size_t slash = f.first.rfind('/');
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is
            // taken. For "a/x.lua" the slash is at 1: the element names "x.lua.zip" and the folder
            // element "a". The copy is unpacked, so only src_md5, the digest of the content
            // itself, is a real one.
            const std::string element = "<file name=\"" + f.first.substr(slash + 1) + ".zip\" md5=\"-\" src_md5=\"" +
                                        class_tools::md5(f.second) + "\" size=\"1\"/>";
            xml += slash == std::string::npos ? element
                                               : "<dir name=\"" + f.first.substr(0, slash) + "\">" + element + "</dir>";
        }
        write_file(packaged(id) + "list.xml", xml + "</list>");
    }
    std::string packaged_;
};

// A packaged copy whose manifest names its folders with back-slashes, or in
// another spelling of the same path, installs at the one form of the path.
TEST_F(PackagesTest, FolderNamesInAnotherSpellingInstall) {
    // The files lie at the plain paths while the manifest below spells the folders as a\b and
    // ./c/, so both reading the copy and writing the installed file depend on the path being
    // normalised.
    write_file(packaged(4400) + "a/b/x.lua", "return 1");
    write_file(packaged(4400) + "c/y.lua", "return 2");
    const std::string x = "<file name=\"x.lua.zip\" md5=\"-\" src_md5=\"" + class_tools::md5("return 1") +
                          "\" size=\"1\"/>";
    const std::string y = "<file name=\"y.lua.zip\" md5=\"-\" src_md5=\"" + class_tools::md5("return 2") +
                          "\" size=\"1\"/>";
    write_file(packaged(4400) + "list.xml", "<list version=\"3\"><dir name=\"a\\b\">" + x +
                                                "</dir><dir name=\"./c/\">" + y + "</dir></list>");
    EXPECT_EQ(g()->install(4400), 1);
    EXPECT_EQ(read_file(installed(4400) + "a/b/x.lua"), "return 1");
    EXPECT_EQ(read_file(installed(4400) + "c/y.lua"), "return 2");
    EXPECT_EQ(g()->get_local_game_version(4400), 3);
}

TEST_F(PackagesTest, TheLocalVersionIsTheInstalledManifestsVersion) {
    struct Case {
        const char* name;
        std::string manifest;  // empty: none installed
        int version;
    };
    // Leading digits count, so "12abc" gives 12 and "abc" gives 0. Attribute names are
    // case-sensitive, and XML cut off before its end gives 0 although the 12 is readable in it.
    // The hex escapes of the byte order mark end at '<', which is no hex digit; a letter from a to
    // f there would be drawn into the last escape.
    const std::vector<Case> cases = {
        {"none", "", 0},
        {"twelve", "<list version=\"12\"/>", 12},
        {"letters", "<list version=\"abc\"/>", 0},
        {"leading-digits", "<list version=\"12abc\"/>", 12},
        {"no-attribute", "<list ver=\"12\"/>", 0},
        {"other-case", "<list Version=\"12\"/>", 0},
        {"broken", "<list version=\"12\"", 0},
        {"byte-order-mark", "\xEF\xBB\xBF<list version=\"4\"/>", 4},
    };
    int id = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh id for each case, 3001 onwards, keeps one case's manifest from being read by the
        // next.
        ++id;
        if (!c.manifest.empty()) write_file(installed(id) + "list.xml", c.manifest);
        EXPECT_EQ(g()->get_local_game_version(id), c.version);
    }
}

TEST_F(PackagesTest, AFirstInstallCopiesEveryFileAndThenTheManifest) {
    make_packaged(4000, 3, {{"4000.json", "{}"}, {"a/x.lua", "return 1"}}, "\xEF\xBB\xBF");
    EXPECT_EQ(g()->install(4000), 1);
    EXPECT_EQ(read_file(installed(4000) + "4000.json"), "{}");
    EXPECT_EQ(read_file(installed(4000) + "a/x.lua"), "return 1") << "x.zip inside dir a is a/x";
    EXPECT_EQ(g()->get_local_game_version(4000), 3);
}

TEST_F(PackagesTest, AnInstalledVersionThatIsNotLowerKeepsEverything) {
    make_packaged(4000, 3, {{"f.txt", "packaged"}});
    // The packaged version is 3, so this covers an equal and a higher installed one. The changed
    // text shows that files are left alone even when their content differs from the packaged copy.
    for (int installed_version : {3, 4}) {
        SCOPED_TRACE(installed_version);
        write_file(installed(4000) + "list.xml", "<list version=\"" + std::to_string(installed_version) + "\"/>");
        write_file(installed(4000) + "f.txt", "changed here");
        g()->install(4000);
        EXPECT_EQ(read_file(installed(4000) + "f.txt"), "changed here");
        EXPECT_EQ(g()->get_local_game_version(4000), installed_version);
    }
    // Version 2 is below the packaged 3, so now the file, still holding "changed here" from the
    // loop, is overwritten.
    write_file(installed(4000) + "list.xml", "<list version=\"2\"/>");
    g()->install(4000);
    EXPECT_EQ(read_file(installed(4000) + "f.txt"), "packaged");
    EXPECT_EQ(g()->get_local_game_version(4000), 3);
}

TEST_F(PackagesTest, AFileThatCannotBeCopiedKeepsTheOldManifest) {
    make_packaged(5000, 2, {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    // The manifest still names b.txt, so its copy must fail. It stands between the two others, and
    // c.txt arriving shows that one failure does not end the installation.
    std::filesystem::remove(packaged(5000) + "b.txt");
    write_file(installed(5000) + "list.xml", "<list version=\"1\"/>");
    g()->install(5000);
    EXPECT_EQ(read_file(installed(5000) + "a.txt"), "a");
    EXPECT_EQ(read_file(installed(5000) + "c.txt"), "c");
    // With the old version kept, the package still counts as lower than the packaged 2.
    EXPECT_EQ(g()->get_local_game_version(5000), 1);
}

// A package of hundreds of files across folders (installed by several
// threads): every file arrives, and the manifest only when none failed,
// whichever file it is that cannot be copied.
TEST_F(PackagesTest, ALargePackageInstallsEveryFileAndTheManifestOnlyWhenAllArrived) {
    struct Case {
        int id;
        int missing;  // index of the packaged file taken away, -1 for none
        int version_after;
    };
    // The missing file is the first, the last or one in the middle. No manifest was installed
    // before, so a failed installation reads as version 0.
    const Case cases[] = {{5001, -1, 3}, {5002, 0, 0}, {5003, 299, 0}, {5004, 157, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < 300; ++i) {
            // The files are spread over seven folders by index: 157 % 7 is 3, so file 157 is
            // "d3/f157.txt".
            files.emplace_back("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt",
                               "file " + std::to_string(i));
        }
        make_packaged(c.id, 3, files);
        if (c.missing >= 0) std::filesystem::remove(packaged(c.id) + files[c.missing].first);
        g()->install(c.id);
        for (int i = 0; i < 300; ++i) {
            if (i == c.missing) continue;
            ASSERT_EQ(read_file(installed(c.id) + files[i].first), files[i].second) << files[i].first;
        }
        EXPECT_EQ(g()->get_local_game_version(c.id), c.version_after);
    }
}

TEST_F(PackagesTest, PackagedNamesThatWouldLeaveTheInstallFolderAreRefused) {
    make_packaged(5100, 2, {{"ok.txt", "ok"}});
    // This replaces the manifest make_packaged wrote: one good entry, then one that climbs out
    // through ".." and one with an absolute path.
    write_file(packaged(5100) + "list.xml",
               "<list version=\"2\"><file name=\"ok.txt.zip\" src_md5=\"" + class_tools::md5("ok") +
                   "\"/><dir name=\"..\"><file name=\"escape.txt\" src_md5=\"x\"/></dir>"
                   "<file name=\"/abs.txt\" src_md5=\"x\"/></list>");
    // The ".." entry points here, as games/5100/../escape.txt is games/escape.txt.
    write_file(folder_ + "games/escape.txt", "outside");
    g()->install(5100);
    EXPECT_EQ(read_file(installed(5100) + "ok.txt"), "ok");
    EXPECT_EQ(read_file(folder_ + "games/escape.txt"), "outside");
    // A refused name counts as a failed file: ok.txt is installed, but the manifest is withheld.
    EXPECT_EQ(g()->get_local_game_version(5100), 0);
}

TEST_F(PackagesTest, AMissingOrVersionlessPackagedManifestInstallsNothing) {
    // The result is 1 even with nothing to install, so it does not tell whether a package arrived.
    EXPECT_EQ(g()->install(4100), 1);
    write_file(packaged(4101) + "list.xml", "<list><file name=\"a.zip\" src_md5=\"x\"/></list>");
    write_file(packaged(4101) + "a", "a");
    EXPECT_EQ(g()->install(4101), 1);
    EXPECT_FALSE(exists(installed(4101)));
}

TEST_F(PackagesTest, VerificationDropsTheManifestWhenAFileDiffers) {
    make_packaged(7000, 2, {{"a.txt", "a"}, {"d/b.txt", "b"}});
    g()->install(7000);
    g()->verification(7000);
    EXPECT_EQ(g()->get_local_game_version(7000), 2) << "everything matches";
    write_file(installed(7000) + "d/b.txt", "tampered");
    g()->verification(7000);
    // Verification removes only the manifest. The differing file stays on the disk, and the
    // package reads as not installed.
    EXPECT_EQ(g()->get_local_game_version(7000), 0);
    EXPECT_TRUE(exists(installed(7000) + "d/b.txt"));
    EXPECT_EQ(log_lines("file check fail => file(" + installed(7000) + "d/b.txt) md5(" + class_tools::md5("b") +
                        ") md5(" + class_tools::md5("tampered") + ")"),
              1);
}

// The app ships an older copy of the common package: a fresh start installs
// it, and the update from the bundled server's sample brings it up to date.
TEST_F(PackagesTest, TheShippedCommonPackageIsInstalledThenUpdated) {
    const std::string source = HALL_SOURCE_DIR;
    engine::FileUtils::getInstance()->addSearchPath(source + "/assets/resources/", true);
    g()->install(7000);
    EXPECT_EQ(g()->get_local_game_version(7000), 1);
    EXPECT_TRUE(exists(installed(7000) + "common/old.txt"));

    testkit::sample_web_setup setup = package_server_setup();
    setup.server.data_folder = source + "/devserver/data";
    std::string error;
    ASSERT_TRUE(server_.start(setup, error)) << error;
    // The list is compared exactly, so a package added to or taken from the sample data has to be
    // changed here too.
    EXPECT_EQ(server_->package_ids(), (std::vector<int>{106, 231, 3002, 3107, 4000, 4107, 5000, 5100, 7000, 7107}));
    g()->set_game_download_url(server_->package_base());
    UpdateRecorder r;
    get_share_game_update()->download_game(7000, &r, UpdateRecorder::result(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(testkit::ticks_until([&] { return !r.codes.empty(); }));
    EXPECT_EQ(r.codes, std::vector<int>{0});
    // Only a rise above the shipped version 1 is asked for, so the sample package can get a new
    // version without a change here.
    EXPECT_GT(g()->get_local_game_version(7000), 1);
    // The shipped copy brought this file; the update also clears away what the newer package no
    // longer has.
    EXPECT_FALSE(exists(installed(7000) + "common/old.txt"));
    EXPECT_EQ(read_file(installed(7000) + "common/version.txt"),
              read_file(source + "/devserver/data/packages/7000/common/version.txt"));
    EXPECT_EQ(server_->hits("/games/7000/common/placeholder.txt.zip"), 0u) << "an unchanged file is not fetched";
    engine::FileUtils::getInstance()->removeSearchPath(source + "/assets/resources/");
}

}  // namespace
}  // namespace webtest
