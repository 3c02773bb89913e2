// The package updater against the bundled web server: manifests, changed
// files only, stale files, failures, queued and stopped requests, names that
// would leave the package's folders.
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kit/digest.h"
#include "web_test_support.h"
#include "zip_bytes.h"

namespace webtest {
namespace {

using devserver::WebFault;

using namespace testzip;

// A zip of one stored entry: with a one-letter name its size is exactly
// 100 + the data's size.
std::string stored_zip(const std::string& name, const std::string& data) { return one_entry_zip(name, data, false); }

// MD5 of all the bytes (class_tools::md5 stops at the first NUL).
std::string md5_of(const std::string& bytes) { return testkit::md5_hex(bytes); }

// Builds one manifest entry from an archive and the content packed in it. size and md5 describe
// the archive as it is downloaded, src_md5 the unpacked content: for stored_zip("b", 100 bytes)
// the size is 200, while src_md5 covers the 100 bytes alone.
std::string file_element(const std::string& name, const std::string& zip, const std::string& content) {
    return "<file size=\"" + std::to_string(zip.size()) + "\" src_md5=\"" + md5_of(content) + "\" name=\"" +
           name + "\" md5=\"" + md5_of(zip) + "\"/>";
}

// Fixture for the updater tests. A test puts a package on the server, calls update() with a
// recorder and pumps the driver with finish(). The recorders live on the test's stack, so a test
// has to see its requests finished or stopped before it returns.
class UpdateTest : public WebTest {
protected:
    // The order matters: the base makes the writable folder and the virtual clock, then the server
    // starts, and its address can be read after that because the port is a free one picked at the
    // start.
    void SetUp() override {
        WebTest::SetUp();
        start_server();
        g()->set_game_download_url(server_->package_base());
    }
    void TearDown() override {
        // Waits until the updater no longer knows the last request, while the server and the
        // download service still exist; the base TearDown stops both. A test that makes no update
        // request leaves last_ at an earlier id.
        ASSERT_TRUE(testkit::ticks_until([] { return get_share_game_update()->select_download(last_) == 0; }));
        WebTest::TearDown();
    }
    // The install folder on disk. It ends in a slash, so tests append a relative name directly.
    std::string installed(int id) const { return folder_ + "games/" + std::to_string(id) + "/"; }
    // The same package as a path on the server, used for hits, bodies and faults; it starts with a
    // slash and has no host.
    std::string games(int id) const { return "/games/" + std::to_string(id) + "/"; }
    // Requests an update with the recorder as target of both callbacks. The user pointer comes
    // back in r.users, and the id is kept in last_ for TearDown.
    int update(int id, UpdateRecorder& r, void* user = nullptr) {
        last_ = get_share_game_update()->download_game(id, &r, UpdateRecorder::result(), &r,
                                                       UpdateRecorder::progress_fn(), user);
        return last_;
    }
    // Ticks the driver until the recorder holds count results, or gives up and returns false. More
    // results than asked for also pass here, which is why the tests compare the whole codes vector
    // afterwards.
    bool finish(const UpdateRecorder& r, size_t count = 1) {
        return testkit::ticks_until([&] { return r.codes.size() >= count; });
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    void add(int id, int version, const std::vector<std::pair<std::string, std::string>>& files) {
        std::string error;
        ASSERT_TRUE(server_->add_package(id, version, files, error)) << error;
    }
    static class_game_update* updater() { return get_share_game_update(); }
    // Every path below folder whose name holds text.
    static std::vector<std::string> files_named(const std::string& folder, const std::string& text) {
        std::vector<std::string> out;
        // With an error code the walk does not throw: a folder that does not exist yet gives an
        // empty list, and an error on the way ends the walk with what was found so far. The
        // killed-update test relies on this, as it polls a folder that is being created and
        // filled.
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().filename().string().find(text) != std::string::npos) out.push_back(it->path().string());
        }
        return out;
    }
    // Static, so the lambda in TearDown can read it without a capture; it also keeps its value
    // from one test to the next, although each test gets its own fixture object.
    static int last_;
};
int UpdateTest::last_ = 0;

TEST_F(UpdateTest, AFirstUpdateInstallsEveryFileAndTheManifestLast) {
    add(4000, 3, {{"4000.json", "{\"notice\":[]}"}, {"a/b.lua", "return 1"}, {"a/deep/c.lua", "return 2"}});
    UpdateRecorder r;
    int user = 7;
    const int id = update(4000, r, &user);
    EXPECT_GE(id, class_game_update::kFirstRequestId);
    // The states as the tests see them: 2 is the running request, 1 one that waits in the queue, 0
    // an id that is finished or stopped. With an empty queue the request runs at once, before any
    // tick.
    EXPECT_EQ(updater()->select_download(id), 2);
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.codes, std::vector<int>{0});
    EXPECT_EQ(r.users[0], &user);
    EXPECT_EQ(read_file(installed(4000) + "4000.json"), "{\"notice\":[]}");
    EXPECT_EQ(read_file(installed(4000) + "a/b.lua"), "return 1");
    EXPECT_EQ(read_file(installed(4000) + "a/deep/c.lua"), "return 2");
    EXPECT_EQ(g()->get_local_game_version(4000), 3);
    EXPECT_FALSE(exists(folder_ + "cache/download/4000")) << "the download folder goes";
    EXPECT_FALSE(g()->get_resource_status());
    // The flag sits in the shared global data and reads false after an update, so it is set back
    // for whatever runs next in this process.
    g()->set_resource_status(true);
    EXPECT_EQ(updater()->select_download(id), 0);
    // The updater has given up its references. A higher count would mean it still holds a recorder
    // that is about to leave the stack.
    EXPECT_EQ(r.getReferenceCount(), 1u);
}

TEST_F(UpdateTest, WhenEverythingMatchesOnlyTheManifestIsFetchedAndStaleFilesGo) {
    add(4000, 3, {{"a/b.lua", "return 1"}, {"x.txt", "x"}});
    UpdateRecorder first;
    update(4000, first);
    ASSERT_TRUE(finish(first));
    write_file(installed(4000) + "stale.txt", "no longer listed");
    write_file(installed(4000) + "a/c.lua", "no longer listed");
    // Taken after the first update, so the comparison below shows what the second one fetched.
    const size_t archive_hits = server_->hits(games(4000) + "a/b.lua.zip");
    ASSERT_TRUE(server_->set_version(4000, 4));  // a raised version with the same files

    UpdateRecorder r;
    update(4000, r);
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.codes, std::vector<int>{0});
    // One fetch by each of the two updates.
    EXPECT_EQ(server_->hits(games(4000) + "list.xml"), 2u);
    EXPECT_EQ(server_->hits(games(4000) + "a/b.lua.zip"), archive_hits);
    std::string manifest;
    ASSERT_TRUE(server_->served(games(4000) + "list.xml", manifest));
    // With no changed file there are no archive sizes to add up, so the single report carries the
    // manifest's own size as both done and total.
    ASSERT_EQ(r.progress.size(), 1u);
    EXPECT_EQ(r.progress[0], std::make_pair(static_cast<int>(manifest.size()), static_cast<int>(manifest.size())));
    EXPECT_FALSE(exists(installed(4000) + "stale.txt"));
    EXPECT_FALSE(exists(installed(4000) + "a/c.lua"));
    EXPECT_TRUE(exists(installed(4000) + "a/b.lua"));
    // The installed manifest must survive the removal of stale files.
    EXPECT_TRUE(exists(installed(4000) + "list.xml"));
    EXPECT_EQ(g()->get_local_game_version(4000), 4);
}

// A manifest written by hand (attributes in another order) over archives of
// exactly 100, 200 and 300 bytes: progress ends at (600, 600).
TEST_F(UpdateTest, ProgressCountsTheListedSizesOfTheChangedFiles) {
    // The sizes follow from the stored format: 100 + 0, 100 + 100 and 100 + 200 bytes.
    const std::string a = stored_zip("a", "");
    const std::string b = stored_zip("b", std::string(100, 'b'));
    const std::string c = stored_zip("c", std::string(200, 'c'));
    ASSERT_EQ(a.size() + b.size() + c.size(), 600u);
    server_->set_body(games(5000) + "a.zip", a);
    server_->set_body(games(5000) + "b.zip", b);
    server_->set_body(games(5000) + "d/c.zip", c);
    // c.zip sits in a dir element, so it is fetched from d/c.zip and installed as d/c. The unknown
    // element at the end must not make the manifest unusable.
    server_->set_body(games(5000) + "list.xml", "<list version=\"9\">" + file_element("a.zip", a, "") +
                                                    file_element("b.zip", b, std::string(100, 'b')) +
                                                    "<dir name=\"d\">" + file_element("c.zip", c, std::string(200, 'c')) +
                                                    "</dir><other/></list>");
    UpdateRecorder r;
    update(5000, r);
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.codes, std::vector<int>{0});
    ASSERT_FALSE(r.progress.empty());
    // The total is 100 + 200 + 300; the manifest's own bytes are not part of it.
    EXPECT_EQ(r.progress.back(), std::make_pair(600, 600));
    for (const auto& p : r.progress) EXPECT_LE(p.first, 600);
    EXPECT_EQ(read_file(installed(5000) + "b"), std::string(100, 'b'));
    EXPECT_EQ(read_file(installed(5000) + "d/c"), std::string(200, 'c'));
    EXPECT_TRUE(exists(installed(5000) + "a"));
    EXPECT_EQ(g()->get_local_game_version(5000), 9);
}

TEST_F(UpdateTest, AFileThatDoesNotMatchItsSourceMd5FailsTheUpdate) {
    add(7000, 1, {{"keep.txt", "v1"}});
    UpdateRecorder first;
    update(7000, first);
    ASSERT_TRUE(finish(first));
    const std::string old_manifest = read_file(installed(7000) + "list.xml");

    // The archive's own md5 and size in this manifest are right, so the download itself passes.
    // The mismatch is in src_md5, which is not the MD5 of "v2", and shows up after unpacking.
    const std::string zip = stored_zip("k", "v2");
    server_->set_body(games(7000) + "keep.txt.zip", zip);
    server_->set_body(games(7000) + "list.xml",
                      "<list version=\"2\"><file name=\"keep.txt.zip\" md5=\"" + md5_of(zip) +
                          "\" src_md5=\"00000000000000000000000000000000\" size=\"" + std::to_string(zip.size()) +
                          "\"/></list>");
    const int fails_before = log_lines("download game fail => gameid(7000)");
    UpdateRecorder r;
    update(7000, r);
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.codes, std::vector<int>{1});
    // The old manifest stays in place after the failure, so the local version still reads 1 and
    // not 2.
    EXPECT_EQ(read_file(installed(7000) + "list.xml"), old_manifest);
    EXPECT_EQ(g()->get_local_game_version(7000), 1);
    EXPECT_FALSE(exists(folder_ + "cache/download/7000"));
    EXPECT_EQ(log_lines("download game fail => gameid(7000)") - fails_before, 1);
}

// Unpacked entries as a run killed between unpacking an archive and renaming
// it into place leaves them, "<file>.part-<n>", beside the installed files:
// the package's next update removes them as it starts, even when that update
// fails, and only them, not files that merely look alike.
TEST_F(UpdateTest, EntriesLeftUnpackedByAKilledRunGoWhenTheNextUpdateStarts) {
    add(7100, 1, {{"keep.txt", "v1"}, {"a/b.lua", "return 1"}});
    UpdateRecorder first;
    update(7100, first);
    ASSERT_TRUE(finish(first));
    // Entries in the package's top folder and in a subfolder, two of them for the same file, so
    // the cleanup has to go through the whole tree and cannot stop at one match.
    for (const char* left : {"keep.txt.part-3", "a/b.lua.part-17", "a/b.lua.part-18"}) {
        write_file(installed(7100) + left, "unpacked, never renamed");
    }
    // Looks alike, but the part after ".part-" is not a number.
    write_file(installed(7100) + "a/notes.part-x", "not an unpacked entry");
    ASSERT_EQ(files_named(installed(7100), ".part-").size(), 4u);
    // The manifest cannot be fetched, so this update never learns which files are listed and
    // cannot remove anything as stale. What disappears was removed at the start.
    server_->set_fault(games(7100) + "list.xml", WebFault::status, 500);
    UpdateRecorder r;
    update(7100, r);
    ASSERT_TRUE(finish(r));
    EXPECT_NE(r.codes, std::vector<int>{0}) << "the update failed: no full update cleaned up";
    // The file that merely looks alike is in no manifest either; that it is still there confirms
    // that no removal of stale files ran.
    EXPECT_EQ(files_named(installed(7100), ".part-"), std::vector<std::string>{installed(7100) + "a/notes.part-x"});
    EXPECT_EQ(read_file(installed(7100) + "keep.txt"), "v1");
}

// An update killed while it unpacks (in a child process, the moment an
// unpacked entry appears beside the installed files) leaves "<file>.part-<n>"
// behind; the next update of the package removes it as it starts, although
// that update fails.
TEST_F(UpdateTest, AnUpdateKilledMidFileLeavesUnpackedEntriesThatTheNextUpdateRemoves) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot start threads in a child forked from a process with threads";
#endif
    // Big enough that unpacking takes a while; zeros, so the zip stays small.
    add(7200, 1, {{"big.bin", std::string(32u << 20, '\0')}, {"small.txt", "s"}});
    const std::string install = installed(7200);
    // The child has just the thread that called fork. The parent's server keeps answering over
    // loopback, while the child starts its own download work.
    const pid_t child = fork();
    if (child == 0) {
        std::thread watch([&install] {
            while (files_named(install, ".part-").empty()) std::this_thread::yield();
            // SIGKILL ends the whole process, not just this thread, and runs no destructor or
            // handler, so the unpacked entry stays on the disk as it is.
            raise(SIGKILL);
        });
        UpdateRecorder r;
        update(7200, r);
        testkit::ticks_until([&] { return !r.codes.empty(); }, 20000);
        // Leaves without destructors or exit handlers: the watch thread is never joined, and the
        // child must not run the parent's teardown. The parent then sees a normal exit instead of
        // a signal, and the test fails there.
        _exit(0);  // the update ended before the kill
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the update was killed mid-file";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    const size_t left = files_named(install, ".part-").size();
    // At least one and not exactly one: the package has two files, and the second may be partly
    // unpacked too when the kill comes.
    EXPECT_GE(left, 1u);

    server_->set_fault(games(7200) + "list.xml", WebFault::status, 500);
    UpdateRecorder r;
    update(7200, r);
    ASSERT_TRUE(finish(r));
    EXPECT_NE(r.codes, std::vector<int>{0});
    EXPECT_TRUE(files_named(install, ".part-").empty()) << left << " left by the killed run";
}

// Manifests that cannot be used: the request ends with code 1 (or the
// download's code), one log line, nothing installed, nothing thrown.
TEST_F(UpdateTest, BrokenManifests) {
    struct Case {
        const char* name;
        std::string manifest;  // empty: the manifest is missing
        // A manifest that arrives but cannot be read gives 1; for one that cannot be fetched the
        // download's own code, here 22, is passed on.
        int code;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"missing", "", 22, "step(1)"},
        {"not-xml", "this is no xml", 1, "step(2)"},
        {"unclosed", "<list version=\"2\"><dir name=\"a\">", 1, "step(2)"},
        {"file-without-size", "<list version=\"2\"><file name=\"a.zip\" md5=\"x\" src_md5=\"y\"/></list>", 1, "step(2)"},
        {"dir-without-name", "<list version=\"2\"><dir><file name=\"a.zip\" md5=\"x\" src_md5=\"y\" size=\"1\"/></dir></list>",
         1, "step(2)"},
    };
    int game = 6000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own id, starting at 6001, so no manifest, install folder or log line
        // is shared between cases.
        ++game;
        if (!c.manifest.empty()) server_->set_body(games(game) + "list.xml", c.manifest);
        // The log tells the two failures apart: step(1) when the fetch failed, step(2) when the
        // fetched text could not be used.
        const std::string line = "download game xml fail => gameid(" + std::to_string(game) + ") " + c.log;
        UpdateRecorder r;
        update(game, r);
        ASSERT_TRUE(finish(r));
        EXPECT_EQ(r.codes, std::vector<int>{c.code});
        EXPECT_EQ(log_lines(line), 1);
        EXPECT_FALSE(exists(installed(game) + "list.xml"));
    }
}

// Names from the manifest that would leave the package's folders count as
// failed files; the good file still arrives; nothing lands outside.
TEST_F(UpdateTest, NamesThatWouldLeaveThePackageFoldersFail) {
    const std::string good = stored_zip("g", "good");
    const std::string evil = stored_zip("e", "evil");
    server_->set_body(games(4107) + "good.txt.zip", good);
    // The server really offers the archive where "../evil.txt.zip" and "x/evil.txt.zip" lead, so
    // those entries cannot fail merely because there is nothing to download.
    for (const char* path : {"/games/evil.txt.zip", "/games/4107/x/evil.txt.zip"}) server_->set_body(path, evil);
    // The shared tail of the bad entries. It begins with the quote that closes the name attribute,
    // so each entry below is the opening, a name and this.
    const std::string e = "\" md5=\"" + md5_of(evil) + "\" src_md5=\"" + class_tools::md5("evil") +
                          "\" size=\"1\"/>";
    server_->set_body(games(4107) + "list.xml",
                      "<list version=\"5\">" + file_element("good.txt.zip", good, "good") +
                          "<file name=\"../evil.txt.zip" + e +          // climbs out
                          "<file name=\"" + folder_ + "abs.txt.zip" + e +  // absolute
                          "<file name=\"x\\evil.txt.zip" + e +           // backslash
                          "<file name=\"x/evil.txt.zip" + e +            // a folder inside a file name
                          "<file name=\"" + e +                          // empty
                          "<dir name=\"..\"><file name=\"evil.txt.zip" + e + "</dir>" +
                          "<dir name=\"/tmp\"><file name=\"evil.txt.zip" + e + "</dir>" +
                          "<file name=\"list.xml" + e +  // would overwrite the fetched manifest
                          "</list>");
    UpdateRecorder r;
    update(4107, r);
    ASSERT_TRUE(finish(r));
    // The code is the number of failed files: five bad file names, two bad folder names with one
    // file each, and list.xml make 8. The good file does not count.
    EXPECT_EQ(r.codes, std::vector<int>{8});
    // The installed name comes from the manifest without ".zip"; the entry inside this archive is
    // called "g".
    EXPECT_EQ(read_file(installed(4107) + "good.txt"), "good");
    // One failed file is enough to keep the manifest from being installed, even though good.txt
    // arrived.
    EXPECT_FALSE(exists(installed(4107) + "list.xml"));
    EXPECT_FALSE(exists(folder_ + "games/evil.txt"));
    EXPECT_FALSE(exists(folder_ + "abs.txt"));
    EXPECT_FALSE(exists(installed(4107) + "x"));
    // Where "../evil.txt.zip" would land when taken relative to the package's download folder,
    // cache/download/4107.
    EXPECT_FALSE(exists(folder_ + "cache/download/evil.txt.zip"));
}

TEST_F(UpdateTest, DeletingUnlistedFilesNeverFollowsALink) {
    add(7107, 2, {{"logo.txt", "logo"}});
    write_file(folder_ + "outside/precious.txt", "keep me");
    std::filesystem::create_directories(installed(7107));
    // The link is not in the manifest, so it counts as stale. Removing it must take away the link
    // itself and leave the folder it points to.
    std::filesystem::create_directory_symlink(folder_ + "outside", installed(7107) + "linked");
    UpdateRecorder r;
    update(7107, r);
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.codes, std::vector<int>{0});
    EXPECT_EQ(read_file(folder_ + "outside/precious.txt"), "keep me");
    // exists() looks at the link and not at its target, so a link left behind would be noticed.
    EXPECT_FALSE(exists(installed(7107) + "linked"));
}

TEST_F(UpdateTest, AFileBelowALinkedFolderIsNotWritten) {
    add(7108, 2, {{"sub/f.txt", "data"}});
    std::filesystem::create_directories(folder_ + "outside");
    std::filesystem::create_directories(installed(7108));
    // Here the manifest does list something below "sub", and following the link would put f.txt in
    // the outside folder. The file counts as failed instead, hence code 1.
    std::filesystem::create_directory_symlink(folder_ + "outside", installed(7108) + "sub");
    UpdateRecorder r;
    update(7108, r);
    ASSERT_TRUE(finish(r));
    EXPECT_EQ(r.codes, std::vector<int>{1});
    EXPECT_FALSE(exists(folder_ + "outside/f.txt"));
}

TEST_F(UpdateTest, QueuedRequestsRunOneAfterTheOther) {
    add(4000, 1, {{"a.txt", "a"}});
    add(5000, 1, {{"b.txt", "b"}});
    UpdateRecorder r1, r2;
    const int first = update(4000, r1);
    const int second = update(5000, r2);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(updater()->select_download(first), 2);
    EXPECT_EQ(updater()->select_download(second), 1);
    // The running request is not counted as pending.
    EXPECT_EQ(updater()->get_pending_count(), 1);
    int second_state_when_first_done = -1;
    // Runs inside the first request's result callback. The second still reads 1 there, and 2 once
    // finish() has returned: the next request starts after the callback, not before it.
    r1.then = [&](int) { second_state_when_first_done = updater()->select_download(second); };
    ASSERT_TRUE(finish(r1));
    EXPECT_EQ(second_state_when_first_done, 1);
    EXPECT_EQ(updater()->select_download(second), 2);
    ASSERT_TRUE(finish(r2));
    EXPECT_EQ(r1.codes, std::vector<int>{0});
    EXPECT_EQ(r2.codes, std::vector<int>{0});
    // An id that was never given out and one that is already finished both return 0, as there is
    // nothing to stop.
    EXPECT_EQ(updater()->stop_download(0), 0);
    EXPECT_EQ(updater()->stop_download(first), 0);
}

TEST_F(UpdateTest, StoppingTheRunningRequestStartsTheNextAndLateReportsAreIgnored) {
    add(4000, 1, {{"slow1.bin", std::string(50000, '1')}, {"slow2.bin", std::string(50000, '2')}});
    server_->set_fault(games(4000) + "slow1.bin.zip", WebFault::slow, 10);
    server_->set_fault(games(4000) + "slow2.bin.zip", WebFault::slow, 10);
    add(5000, 1, {{"b.txt", "b"}});
    UpdateRecorder r1, r2;
    const int first = update(4000, r1);
    const int second = update(5000, r2);
    // Waits until both archives are queued and some bytes were reported, so the stop hits a
    // request in the middle of its files.
    ASSERT_TRUE(testkit::ticks_until([&] { return updater()->get_file_job_count() == 2 && !r1.progress.empty(); }));
    EXPECT_EQ(updater()->stop_download(first), 1);
    // No tick lies between the stop and this check: stop_download itself starts the next request.
    // That one is still fetching its manifest, so it has no file jobs yet.
    EXPECT_EQ(updater()->select_download(second), 2);
    EXPECT_EQ(updater()->get_file_job_count(), 0);
    ASSERT_TRUE(finish(r2));
    // Gives the stopped downloads time to end, so a late report would have reached r1 or r2 before
    // the checks below.
    testkit::ticks_until([] { return get_share_game_download()->is_idle(); });
    EXPECT_TRUE(r1.codes.empty());
    EXPECT_EQ(r2.codes, std::vector<int>{0});
    for (const auto& p : r2.progress) EXPECT_LE(p.first, p.second);
    EXPECT_FALSE(exists(installed(4000) + "list.xml"));
    EXPECT_EQ(r1.getReferenceCount(), 1u);
}

// The caller stops its request from a progress report while more results of
// it wait in the same delivery: those results are recognised and dropped,
// and the request that runs next is untouched.
TEST_F(UpdateTest, ResultsDeliveredInTheTickOfAStopAreIgnored) {
    add(4000, 1, {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
    add(5000, 1, {{"n.txt", "n"}});
    UpdateRecorder r1, r2;
    const int first = update(4000, r1);
    update(5000, r2);
    ASSERT_TRUE(testkit::ticks_until([&] { return updater()->get_file_job_count() == 3; }));
    // Waits without ticking, so the three finished downloads pile up undelivered and come out
    // together in a later tick. Pumping the driver here would hand them over one by one.
    ASSERT_TRUE(wait_until([&] {
        return server_->hits(games(4000) + "c.txt.zip") == 1 && get_share_game_download()->get_running_jobs().empty();
    }));
    r1.on_progress_then = [&](int, int) {
        // The state is checked first because a report could come again after the stop, when the id
        // is no longer running.
        if (updater()->select_download(first) == 2) updater()->stop_download(first);
    };
    ASSERT_TRUE(finish(r2));
    EXPECT_TRUE(r1.codes.empty());
    EXPECT_EQ(r2.codes, std::vector<int>{0});
    EXPECT_EQ(read_file(installed(5000) + "n.txt"), "n");
    EXPECT_FALSE(exists(installed(4000) + "list.xml"));
    // A dropped result of the first package must not be installed into the folder of the one that
    // runs next.
    EXPECT_FALSE(exists(installed(5000) + "a.txt"));
}

// The archives are unpacked by the download workers, never on the thread
// that runs the driver; only the finished entries reach the install folder.
TEST_F(UpdateTest, ArchivesAreUnpackedOffTheMainThread) {
    add(4000, 2, {{"a.txt", "a"}, {"d/b.txt", "b"}, {"d/e/c.txt", "c"}});
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<std::string> paths;
    class_game_download::set_unpack_listener([&](const std::string& path) {
        // Several workers may call the listener at the same time, so both vectors are filled under
        // the lock.
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
        paths.push_back(path);
    });
    UpdateRecorder r;
    update(4000, r);
    ASSERT_TRUE(finish(r));
    // The listener refers to locals of this test, so the service has to be idle before it is taken
    // away and they are read without the lock.
    ASSERT_TRUE(testkit::ticks_until([] { return get_share_game_download()->is_idle(); }));
    class_game_download::set_unpack_listener(nullptr);
    EXPECT_EQ(r.codes, std::vector<int>{0});
    // One call per archive; the manifest is not unpacked.
    ASSERT_EQ(threads.size(), 3u);
    for (const std::thread::id& id : threads) EXPECT_NE(id, std::this_thread::get_id());
    for (const std::string& path : paths) {
        // rfind with position 0 tests for a prefix: entries are unpacked inside the package's
        // install folder, under a name that is gone after the rename.
        EXPECT_EQ(path.rfind(installed(4000), 0), 0u) << path;
        EXPECT_FALSE(exists(path)) << "renamed into place: " << path;
    }
    EXPECT_EQ(read_file(installed(4000) + "a.txt"), "a");
    EXPECT_EQ(read_file(installed(4000) + "d/b.txt"), "b");
    EXPECT_EQ(read_file(installed(4000) + "d/e/c.txt"), "c");
    EXPECT_EQ(g()->get_local_game_version(4000), 2);
}

// The first file queued finishes last (its worker is held until the others
// were delivered): results come in the order the workers finished, each with
// its own file, and the update completes as usual.
TEST_F(UpdateTest, ResultsComeInTheOrderTheWorkersFinished) {
    add(4000, 5, {{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third"}});
    std::mutex mutex;
    std::condition_variable changed;
    int others_delivered = 0;
    std::vector<std::string> delivered;  // addresses, on the main thread
    class_game_download::set_unpack_listener([&](const std::string& path) {
        // Holds just the worker that unpacks a.txt; the others return at once.
        if (path.find("a.txt.part") == std::string::npos) return;
        std::unique_lock<std::mutex> lock(mutex);
        // The limit keeps a worker from hanging for good if the other two are never delivered; the
        // order check below would then fail.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return others_delivered == 2; });
    });
    class_game_download::set_finish_listener([&](bool, int, const std::string& url, int code) {
        EXPECT_EQ(code, 0) << url;
        delivered.push_back(url.substr(url.rfind('/') + 1));
        std::lock_guard<std::mutex> lock(mutex);
        // The manifest and a.txt do not count, so the held worker is released when b.txt and c.txt
        // have both been delivered.
        if (url.find("list.xml") == std::string::npos && url.find("a.txt") == std::string::npos) ++others_delivered;
        changed.notify_all();
    });
    UpdateRecorder r;
    update(4000, r);
    ASSERT_TRUE(finish(r));
    ASSERT_TRUE(testkit::ticks_until([] { return get_share_game_download()->is_idle(); }));
    class_game_download::set_unpack_listener(nullptr);
    class_game_download::set_finish_listener(nullptr);
    EXPECT_EQ(r.codes, std::vector<int>{0});
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered[0], "list.xml");
    // The order of b.txt and c.txt between them is left open, so just the first and the last place
    // are checked.
    EXPECT_EQ(delivered[3], "a.txt.zip") << "held, so finished last";
    EXPECT_EQ(read_file(installed(4000) + "a.txt"), "first");
    EXPECT_EQ(read_file(installed(4000) + "b.txt"), "second");
    EXPECT_EQ(read_file(installed(4000) + "c.txt"), "third");
    EXPECT_EQ(g()->get_local_game_version(4000), 5);
    ASSERT_FALSE(r.progress.empty());
    EXPECT_EQ(r.progress.back().first, r.progress.back().second);
}

// The service's unpack on the worker, one row per outcome: what the caller
// hears and whether the unpacked entry is left for it. An entry that is not
// handed over with success never stays on the disk.
TEST_F(UpdateTest, TheWorkersUnpackByOutcome) {
    const std::string zip = stored_zip("e", "entry bytes");
    struct Case {
        const char* name;
        std::string body;
        std::string md5;
        int code;
        bool unpacked;
    };
    const std::vector<Case> cases = {
        {"a-zip", zip, md5_of(zip), 0, true},
        {"a-zip-without-md5", zip, "", 0, true},
        {"not-a-zip", "plain text", "", 0, false},
        {"wrong-md5", zip, md5_of("other"), class_game_download::kMd5Mismatch, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/games/u/") + c.name;
        server_->set_body(path, c.body);
        Recorder rec;
        struct_download_unit u;
        u.url = server_->package_base() + path;
        u.file_path = folder_ + "out/" + c.name;
        u.md5 = c.md5;
        u.unpack_path = folder_ + "unpacked/" + c.name + "/entry.part";
        service()->download_to_file(u, &rec, Recorder::download(), nullptr, nullptr);
        ASSERT_TRUE(testkit::ticks_until([&] { return rec.results.size() == 1; }));
        // The code speaks of the download, not of the unpacking: plain text arrives with code 0
        // and unpacked false. With a wrong md5 the download itself fails and no entry is left.
        EXPECT_EQ(rec.results[0].code, c.code);
        EXPECT_EQ(rec.results[0].down.unpacked, c.unpacked);
        EXPECT_EQ(exists(u.unpack_path), c.unpacked);
        if (c.unpacked) {
            EXPECT_EQ(read_file(u.unpack_path), "entry bytes");
            // The MD5 of the entry's content, not of the archive.
            EXPECT_EQ(rec.results[0].down.unpacked_md5, md5_of("entry bytes"));
        }
    }

    // Below its root the worker writes through no link, even one planted
    // after the manifest was walked.
    std::filesystem::create_directories(folder_ + "outside");
    std::filesystem::create_directories(folder_ + "root");
    std::filesystem::create_directory_symlink(folder_ + "outside", folder_ + "root/linked");
    // One entry directly behind the link and one in a folder that would first have to be created
    // there.
    for (const char* name : {"linked/entry.part", "linked/deeper/entry.part"}) {
        SCOPED_TRACE(name);
        Recorder rec;
        struct_download_unit u;
        u.url = server_->package_base() + "/games/u/a-zip";
        u.file_path = folder_ + "out/linked";
        u.unpack_root = folder_ + "root/";
        u.unpack_path = u.unpack_root + name;
        service()->download_to_file(u, &rec, Recorder::download(), nullptr, nullptr);
        ASSERT_TRUE(testkit::ticks_until([&] { return rec.results.size() == 1; }));
        EXPECT_EQ(rec.results[0].code, 0);
        EXPECT_FALSE(rec.results[0].down.unpacked);
        // Empty means that not even the folder "deeper" was made on the other side of the link.
        EXPECT_TRUE(std::filesystem::is_empty(folder_ + "outside"));
    }

    // A finished download stopped before its delivery, and one without a
    // result callback, leave no entry behind.
    server_->set_body("/games/u/stopped", zip);
    struct_download_unit u;
    u.url = server_->package_base() + "/games/u/stopped";
    u.file_path = folder_ + "out/stopped";
    u.unpack_path = folder_ + "unpacked/stopped.part";
    Recorder rec;
    const int id = service()->download_to_file(u, &rec, Recorder::download(), nullptr, nullptr);
    // Both jobs fetch the same address; they differ in where the entry goes and in whether anybody
    // is told.
    u.unpack_path = folder_ + "unpacked/unheard.part";
    service()->download_to_file(u, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(wait_until([&] { return get_share_game_download()->get_running_jobs().empty(); }));
    // An empty job list may also mean that a job has not started yet. Two hits show that both
    // requests reached the server, and the second wait for an empty list then shows that both have
    // ended.
    ASSERT_TRUE(wait_until([&] { return server_->hits("/games/u/stopped") == 2; }));
    ASSERT_TRUE(wait_until([&] { return get_share_game_download()->get_running_jobs().empty(); }));
    // The transfer is over, but without a tick its result is still undelivered, so the stop still
    // finds the job and returns 1.
    EXPECT_EQ(service()->stop_download(id), 1);
    ASSERT_TRUE(testkit::ticks_until([] { return get_share_game_download()->is_idle(); }));
    EXPECT_TRUE(rec.results.empty());
    EXPECT_FALSE(exists(folder_ + "unpacked/stopped.part"));
    EXPECT_FALSE(exists(folder_ + "unpacked/unheard.part"));
}

TEST_F(UpdateTest, StoppingAWaitingRequest) {
    add(4000, 1, {{"a.txt", "a"}});
    UpdateRecorder r1, r2;
    update(4000, r1);
    // A second request for the same package is not merged with the first: it gets its own id and
    // waits.
    const int second = update(4000, r2);
    EXPECT_EQ(updater()->stop_download(second), 1);
    EXPECT_EQ(updater()->select_download(second), 0);
    ASSERT_TRUE(finish(r1));
    // Ticks on after the first result, so a callback for the stopped request would have had its
    // chance to show up.
    testkit::ticks_for(50);
    EXPECT_TRUE(r2.codes.empty());
    EXPECT_EQ(r2.getReferenceCount(), 1u);
}

}  // namespace
}  // namespace webtest
