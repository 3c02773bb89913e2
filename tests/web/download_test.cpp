// The download and upload service against the bundled web server on
// loopback: codes, attempts, stops, worker limits, delivery per tick,
// progress, uploads, TLS trust.
#include <curl/curl.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "web_test_support.h"

namespace webtest {
namespace {

using devserver::WebFault;

// Drives the real download and upload service against a local web server whose answers are set
// path by path, with faults such as delays, error codes or wrong bodies. A test sets a body and
// perhaps a fault, starts jobs that report to a Recorder, and then ticks until the results are in.
// Results reach the Recorder only through ticks, so tests that look at the state before delivery
// wait without ticking. Jobs hold a reference to the Recorder, a local of the test, which is why
// many tests also wait for the service to be idle before they return.
class DownloadTest : public WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        start_server();
    }
    std::string url(const std::string& path) const { return server_->package_base() + path; }
    // The server path is repeated below the output folder: "/games/t/a.bin" is saved as folder_ +
    // "out/games/t/a.bin". An empty md5 means the content is not checked. Tag and extra come back
    // unchanged with the result.
    struct_download_unit unit(const std::string& path, const std::string& md5 = "") {
        struct_download_unit u;
        u.url = url(path);
        u.file_path = folder_ + "out" + path;
        u.md5 = md5;
        u.tag = "tag";
        u.extra = "extra";
        return u;
    }
    // Returns the job id, which the stop calls and the result checks use. Without progress both
    // the target and the callback are null, so the job reports only its end.
    int download(Recorder& r, const struct_download_unit& u, bool progress = false) {
        return service()->download_to_file(u, &r, Recorder::download(), progress ? &r : nullptr,
                                           progress ? Recorder::download_progress() : nullptr);
    }
};

TEST_F(DownloadTest, JobIdsStartAt10000AndAreSharedByDownloadsAndUploads) {
    server_->set_body("/games/t/a.bin", "abc");
    write_file(folder_ + "up.txt", "x");
    Recorder r;
    // The exact number holds only while this is the first job the service has been given; starting
    // any job earlier in the test would shift all three ids.
    EXPECT_EQ(download(r, unit("/games/t/a.bin")), 10000);
    struct_uploader_unit up;
    up.url = url(std::string("/upload/") + kUploadSession + "/a");
    up.file_path = folder_ + "up.txt";
    EXPECT_EQ(service()->upload(up, &r, Recorder::upload(), nullptr, nullptr), 10001);
    EXPECT_EQ(download(r, unit("/games/t/a.bin")), 10002);
    ASSERT_TRUE(testkit::ticks_until([&] { return r.results.size() == 3; }));
    EXPECT_EQ(r.getReferenceCount(), 1u) << "every reference taken for a job is dropped at delivery";
}

// One row per outcome: the server's answer, the expected MD5, the code the
// caller hears, how often the server was asked, and whether the file is left.
TEST_F(DownloadTest, OutcomesByAnswerAndChecksum) {
    const std::string body = "package bytes";
    const std::string good = class_tools::md5(body);
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The value is handed over with the fault and is the HTTP status for WebFault::status. The hit
    // count tells the attempts: 1 for a job that succeeds at once, 3 for one that fails each time.
    struct Case {
        const char* name;
        WebFault fault;
        int value;
        std::string md5;
        int code;
        size_t hits;
        bool file_left;
    };
    // A 204 is no error to curl, so the status itself becomes the code. A wrong body is noticed
    // only when an MD5 was given, and the MD5 is compared letter by letter, so the right digest in
    // upper case is a mismatch.
    const std::vector<Case> cases = {
        {"ok-with-md5", WebFault::none, 0, good, 0, 1, true},
        {"ok-without-md5", WebFault::none, 0, "", 0, 1, true},
        {"missing-404", WebFault::missing, 0, "", CURLE_HTTP_RETURNED_ERROR, 3, false},
        {"server-error-500", WebFault::status, 500, "", CURLE_HTTP_RETURNED_ERROR, 3, false},
        {"no-content-204", WebFault::status, 204, "", 204, 3, false},
        {"empty-200", WebFault::empty, 0, "", class_game_download::kNoBytes, 3, false},
        {"wrong-body-with-md5", WebFault::wrong_body, 0, good, class_game_download::kMd5Mismatch, 3, false},
        {"wrong-body-without-md5", WebFault::wrong_body, 0, "", 0, 1, true},
        {"upper-case-md5", WebFault::none, 0, upper, class_game_download::kMd5Mismatch, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/games/t/") + c.name;
        server_->set_body(path, body);
        server_->set_fault(path, c.fault, c.value);
        // The log grows from row to row, so only the difference counts. A failed job writes one
        // line in all, not one for each of its three attempts.
        const int fails_before = log_lines("download fail =>");
        Recorder r;
        const int id = download(r, unit(path, c.md5));
        // Idle is awaited along with the result because the temporary files and the reference
        // count are checked afterwards, and a job still at work would disturb both.
        ASSERT_TRUE(testkit::ticks_until([&] { return !r.results.empty() && service()->is_idle(); }));
        testkit::ticks_for(30);  // nothing more comes
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].code, c.code);
        EXPECT_EQ(r.results[0].down.id, id);
        EXPECT_EQ(r.results[0].down.tag, "tag");
        EXPECT_EQ(r.results[0].down.extra, "extra");
        EXPECT_EQ(server_->hits(path), c.hits);
        EXPECT_EQ(exists(folder_ + "out" + path), c.file_left);
        if (c.file_left) {
            EXPECT_NE(read_file(folder_ + "out" + path), "");
        }
        EXPECT_EQ(log_lines("download fail =>") - fails_before, c.code == 0 ? 0 : 1);
        EXPECT_EQ(r.getReferenceCount(), 1u);
    }
    std::vector<std::string> temp;
    class_tools::get_files(folder_ + "cache/temp/", temp);
    EXPECT_TRUE(temp.empty()) << "no temporary file stays behind";
}

TEST_F(DownloadTest, AFinishedFileReplacesTheOldOneAndNamesItsPath) {
    server_->set_body("/games/t/new.bin", "new content");
    write_file(folder_ + "out/games/t/new.bin", "old");
    Recorder r;
    download(r, unit("/games/t/new.bin"));
    ASSERT_TRUE(testkit::ticks_until([&] { return !r.results.empty(); }));
    EXPECT_EQ(r.results[0].down.file_path, folder_ + "out/games/t/new.bin");
    EXPECT_EQ(read_file(folder_ + "out/games/t/new.bin"), "new content");
    // "new content" is 11 bytes long, so the count is that of the downloaded body and owes nothing
    // to the old file.
    EXPECT_EQ(r.results[0].down.done_bytes, 11u);
}

TEST_F(DownloadTest, StopsOfQueuedRunningAndUnknownJobs) {
    // 64 workers held by delayed answers; the 65th job waits in the queue.
    std::vector<int> ids;
    Recorder r;
    // One job more than the 64 workers, so the last one, ids[64], has to wait. The delay keeps the
    // workers busy while the stops below are made.
    for (int i = 0; i < 65; ++i) {
        const std::string path = "/games/t/held" + std::to_string(i);
        server_->set_body(path, "x");
        server_->set_fault(path, WebFault::delay, 1500);
        ids.push_back(download(r, unit(path)));
    }
    EXPECT_EQ(service()->stop_download(ids[64]), 1) << "queued";
    // Job 0 counts as running only once the server has seen its request; stopping it earlier could
    // catch it before the transfer began.
    ASSERT_TRUE(wait_until([&] { return server_->hits("/games/t/held0") == 1; }));
    EXPECT_EQ(service()->stop_download(ids[0]), 1) << "running";
    EXPECT_EQ(service()->stop_download(99999), 0) << "unknown";
    EXPECT_EQ(service()->stop_upload(ids[1]), 0) << "a download is no upload";
    // Stopped jobs deliver nothing, so 65 - 2 = 63 results come. Idle is needed as well, since the
    // stopped running job may end after the last delivery.
    ASSERT_TRUE(testkit::ticks_until([&] { return r.results.size() == 63 && service()->is_idle(); }));
    for (const auto& call : r.results) {
        EXPECT_EQ(call.code, 0);
        EXPECT_NE(call.down.id, ids[0]);
        EXPECT_NE(call.down.id, ids[64]);
    }
    // No request at all shows that the queued job was taken out before a worker picked it up.
    EXPECT_EQ(server_->hits("/games/t/held64"), 0u);
    EXPECT_FALSE(exists(folder_ + "out/games/t/held0"));
    EXPECT_EQ(r.getReferenceCount(), 1u);
}

TEST_F(DownloadTest, AStoppedTransferEndsAtItsNextWrite) {
    // 200 kB at 100 bytes per 20 ms would take 40 s.
    server_->set_body("/games/t/slow", std::string(200000, 's'));
    server_->set_fault("/games/t/slow", WebFault::slow, 100);
    Recorder r;
    const int id = download(r, unit("/games/t/slow"), true);
    // A first progress report proves that the body is on its way, so the stop meets a transfer in
    // the middle and not one still connecting.
    ASSERT_TRUE(testkit::ticks_until([&] { return !r.progress.empty(); }));
    EXPECT_EQ(r.progress.back().down.id, id);
    EXPECT_GT(r.progress.back().down.total_bytes, 0u);
    EXPECT_EQ(service()->stop_download(id), 1);
    // Nothing is delivered for a stopped job, so idle is the only sign that its worker has let go
    // of r.
    EXPECT_TRUE(testkit::ticks_until([] { return get_share_game_download()->is_idle(); }, 3000));
    EXPECT_TRUE(r.results.empty());
    EXPECT_FALSE(exists(folder_ + "out/games/t/slow"));
}

TEST_F(DownloadTest, SeventyJobsRunSixtyFourAtATime) {
    Recorder r;
    for (int i = 0; i < 70; ++i) {
        const std::string path = "/games/t/many" + std::to_string(i);
        server_->set_body(path, "m");
        // The long delay makes the transfers overlap, so that all workers are seen busy in the
        // same tick.
        server_->set_fault(path, WebFault::delay, 1000);
        download(r, unit(path));
    }
    size_t most = 0;
    ASSERT_TRUE(testkit::ticks_until([&] {
        // Sampled on every tick before the end is tested. The exact 64 checks both sides: more
        // would break the limit, and fewer would mean that workers stood unused while jobs waited.
        most = std::max(most, service()->get_running_jobs().size());
        return r.results.size() == 70;
    }));
    EXPECT_EQ(most, 64u);
    for (const auto& call : r.results) EXPECT_EQ(call.code, 0);
}

TEST_F(DownloadTest, AtMostFiveDownloadsAreDeliveredPerTick) {
    Recorder r;
    for (int i = 0; i < 8; ++i) {
        const std::string path = "/games/t/eight" + std::to_string(i);
        server_->set_body(path, "8");
        download(r, unit(path));
    }
    // This wait must not tick the service, or some of the eight results would be delivered here
    // and the counts of 5 and 8 below would no longer hold. The hits alone are not enough, because
    // a request is counted before its answer has been fully received.
    ASSERT_TRUE(wait_until([&] {
        size_t hits = 0;
        for (int i = 0; i < 8; ++i) hits += server_->hits("/games/t/eight" + std::to_string(i));
        return hits == 8 && service()->transfers_done();
    }));
    // Finished, not yet delivered: the transfers are done, the service is not idle.
    EXPECT_FALSE(service()->is_idle());
    // One tick hands over five of the eight and the next one the remaining three. The service
    // turns idle only when the last result is delivered, though the transfers were done long
    // before.
    g()->update(0.02f);
    EXPECT_EQ(r.results.size(), 5u);
    EXPECT_TRUE(service()->transfers_done());
    EXPECT_FALSE(service()->is_idle());
    g()->update(0.02f);
    EXPECT_EQ(r.results.size(), 8u);
    EXPECT_TRUE(service()->is_idle());
}

TEST_F(DownloadTest, ProgressIsReportedAtMostEveryTenthOfASecond) {
    server_->set_body("/games/t/trickle", std::string(100000, 't'));
    server_->set_fault("/games/t/trickle", WebFault::slow, 200);
    Recorder r;
    const int id = download(r, unit("/games/t/trickle"), true);
    // Waits without ticking, so that no time has been added to the progress clock when the
    // measured updates start.
    ASSERT_TRUE(wait_until([&] {
        auto jobs = service()->get_running_jobs();
        return !jobs.empty() && jobs[0].total_bytes > 0 && jobs[0].done_bytes > 0;
    }));
    const auto jobs = service()->get_running_jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, id);
    EXPECT_EQ(jobs[0].url, url("/games/t/trickle"));
    EXPECT_EQ(jobs[0].total_bytes, 100000u);
    EXPECT_FALSE(jobs[0].upload);

    service()->update(0.05f);
    service()->update(0.05f);
    EXPECT_TRUE(r.progress.empty()) << "0.1 s is not more than 0.1 s";
    // The sum is now 0.15 s, which is more than 0.1 s, and the first report comes.
    service()->update(0.05f);
    ASSERT_EQ(r.progress.size(), 1u);
    EXPECT_EQ(r.progress[0].down.total_bytes, 100000u);
    // The clock started again from zero at the report. Had the 0.05 s above the limit been carried
    // over, this update would reach 0.15 s and report; as it is, 0.1 s is not enough and the next
    // 0.01 s brings 0.11 s.
    service()->update(0.1f);
    EXPECT_EQ(r.progress.size(), 1u);
    service()->update(0.01f);
    EXPECT_EQ(r.progress.size(), 2u);
    service()->stop_download(id);
    // The stopped job still holds r until its worker ends.
    EXPECT_TRUE(testkit::ticks_until([] { return get_share_game_download()->is_idle(); }, 3000));
}

TEST_F(DownloadTest, LeftoversOfAnEarlierRunAreGoneWhenTheServiceStarts) {
    // The service has to be gone before the files are written, because the clean-up belongs to its
    // start and the call to service() below must create a new one.
    service()->destroy();
    write_file(folder_ + "cache/temp/temp-10003.temp", "left over");
    write_file(folder_ + "cache/temp/deep/x.temp", "left over");
    // Called only for its effect: the first use after destroy() starts the service, which empties
    // the temp folder, subfolders included, but keeps the folder itself.
    service();
    EXPECT_TRUE(exists(folder_ + "cache/temp"));
    std::vector<std::string> files;
    class_tools::get_files(folder_ + "cache/temp/", files);
    EXPECT_TRUE(files.empty());
}

// Uploads: the PUT body arrives; delete-after only on success; a missing
// local file fails at once, without a retry.
TEST_F(DownloadTest, UploadOutcomes) {
    struct Case {
        const char* name;
        bool delete_after;
        int server_status;  // 0: 200
        bool local_file;
        int code;
        size_t received;
        bool file_left;
    };
    // A refused upload keeps its local file even when delete_after is set, so the log is not lost.
    // In the last row the file is absent afterwards simply because it never existed.
    const std::vector<Case> cases = {
        {"ok-delete", true, 0, true, 0, 1, false},
        {"ok-keep", false, 0, true, 0, 1, true},
        {"refused-delete", true, 500, true, CURLE_HTTP_RETURNED_ERROR, 0, true},
        {"missing-local", true, 0, false, class_game_download::kLocalFileFailed, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("/upload/") + kUploadSession + "/logs/" + c.name;
        const std::string local = folder_ + "up/" + c.name;
        if (c.local_file) write_file(local, std::string("log of ") + c.name);
        if (c.server_status != 0) server_->set_fault(path, WebFault::status, c.server_status);
        // The server keeps the uploads of the earlier rows, so each row counts only what it adds.
        const size_t uploads_before = server_->uploads().size();
        struct_uploader_unit up;
        up.url = url(path);
        up.file_path = local;
        up.delete_after = c.delete_after;
        Recorder r;
        const int fails_before = log_lines("upload fail =>");
        service()->upload(up, &r, Recorder::upload(), &r, Recorder::upload_progress());
        ASSERT_TRUE(testkit::ticks_until([&] { return !r.results.empty() && service()->is_idle(); }));
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0].code, c.code);
        EXPECT_EQ(server_->uploads().size() - uploads_before, c.received);
        if (c.received == 1) {
            EXPECT_EQ(server_->uploads().back().path, path);
            EXPECT_EQ(server_->uploads().back().body, std::string("log of ") + c.name);
            EXPECT_FALSE(r.progress.empty());
        }
        EXPECT_EQ(exists(local), c.file_left);
        // An upload is sent once even when the answer is 500, unlike a download, which asks three
        // times. Without a local file the server is never contacted.
        EXPECT_EQ(server_->hits(path), c.local_file ? 1u : 0u);
        EXPECT_EQ(log_lines("upload fail =>") - fails_before, c.code == 0 ? 0 : 1);
    }
}

TEST_F(DownloadTest, FinishedJobsAreToldToTheListenerWithTheirCodes) {
    std::vector<std::pair<int, int>> told;
    class_game_download::set_finish_listener(
        [&told](bool, int id, const std::string&, int code) { told.emplace_back(id, code); });
    server_->set_body("/games/t/l1", "1");
    Recorder r;
    const int ok = download(r, unit("/games/t/l1"));
    const int missing = download(r, unit("/games/t/none"));
    ASSERT_TRUE(testkit::ticks_until([&] { return r.results.size() == 2; }));
    // The listener belongs to the class, not to one service object, and refers to the local
    // vector, so it is removed before that vector goes away.
    class_game_download::set_finish_listener(nullptr);
    // Workers finish in no fixed order, so the pairs are sorted by id. The ids rise with each
    // start, which puts the good job before the missing one.
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{ok, 0}, {missing, CURLE_HTTP_RETURNED_ERROR}}));
}

// Derives from WebTest directly, because DownloadTest would already start the server in its own
// way during SetUp.
class TlsDownloadTest : public WebTest {};

// The CA bundle is the engine HTTP client's setting: with the server's CA
// the transfer verifies; with the system store it is refused. A redirect
// from https to http is refused; plain http may redirect.
TEST_F(TlsDownloadTest, TrustComesFromTheSharedCaSetting) {
    start_server(0);
    server_->set_body("/games/t/secure", "over tls");
    // Both redirects lead to the same plain http address; only the scheme of the first request
    // decides whether the hop is allowed.
    server_->set_fault("/games/t/down", WebFault::redirect, 0, server_->package_base() + "/games/t/secure");
    server_->set_fault("/games/t/plain", WebFault::redirect, 0, server_->package_base() + "/games/t/secure");
    struct Case {
        const char* name;
        std::string url;
        bool trust;
        int code;
    };
    // The second row asks for the same address as the first, which shows that a certificate
    // accepted once is not accepted again under another CA setting. A file address fails with the
    // same code as the forbidden hop, as its scheme is not permitted either.
    const std::vector<Case> cases = {
        {"with-ca", server_->https_base() + "/games/t/secure", true, 0},
        {"system-store", server_->https_base() + "/games/t/secure", false, CURLE_PEER_FAILED_VERIFICATION},
        {"https-to-http", server_->https_base() + "/games/t/down", true, CURLE_UNSUPPORTED_PROTOCOL},
        {"http-to-http", server_->package_base() + "/games/t/plain", true, 0},
        {"other-scheme", "file://" + folder_ + "logs/test.log", true, CURLE_UNSUPPORTED_PROTOCOL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is shared and survives from row to row, so it is set each time and before
        // the job starts.
        engine::network::HttpClient::getInstance()->setSslCaFilename(c.trust ? server_->ca_file() : "");
        Recorder r;
        struct_download_unit u;
        u.url = c.url;
        u.file_path = folder_ + "tls/" + c.name;
        service()->download_to_file(u, &r, Recorder::download(), nullptr, nullptr);
        ASSERT_TRUE(testkit::ticks_until([&] { return !r.results.empty(); }));
        EXPECT_EQ(r.results[0].code, c.code);
        EXPECT_EQ(exists(u.file_path), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(read_file(u.file_path), "over tls");
        }
    }
}

}  // namespace
}  // namespace webtest

namespace webtest {
namespace {

// A server that keeps connections alive (the other tests close each one).
class ConnectionReuseTest : public WebTest {};

// Finished transfers leave their connections for the next ones. Each answer
// is held until every transfer of its batch has asked, so a batch runs all
// side by side on one connection each, however slow the machine: the first
// batch opens one per transfer and a second batch opens none.
TEST_F(ConnectionReuseTest, FinishedTransfersLeaveTheirConnectionsForTheNext) {
    testkit::sample_web_setup setup = package_server_setup();
    // Port 0 lets the system choose a free port, so the address is read from api_base() later.
    setup.server.api_port = 0;
    setup.server.package_port = -1;
    // Puts the server's own default back in place of the value from the common setup, since
    // connections closed after each answer could not be reused.
    setup.server.keep_alive_requests = devserver::WebServerOptions().keep_alive_requests;
    std::string error;
    ASSERT_TRUE(server_.start(setup, error)) << error;
    // Must not exceed the 64 workers: a larger batch could never have all its requests open at
    // once, and the route would hold each answer until its time limit.
    constexpr int kBatch = 32;
    std::mutex mutex;
    std::condition_variable all_asked;
    int asked = 0;
    server_->add_api_route("GET", "/batch/[0-9]+", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(mutex);
        // Handlers run side by side on server threads, so the count changes under the mutex, which
        // the wait releases. The request that brings it to 32, or to 64 in the second batch, wakes
        // all the others. The second batch starts only after the first is delivered, so the two
        // never mix in the count.
        ++asked;
        all_asked.notify_all();
        // Bounded: a batch that never fills answers after ten seconds and
        // the counts below tell why.
        all_asked.wait_for(lock, std::chrono::seconds(10), [&] { return asked % kBatch == 0; });
        response.set_content(std::string(100, 'c'), "application/octet-stream");
    });
    // A failed ASSERT_TRUE leaves only this lambda, not the test, so the connection counts are
    // still compared afterwards.
    auto batch = [&] {
        Recorder r;
        for (int i = 0; i < kBatch; ++i) {
            struct_download_unit u;
            u.url = server_->api_base() + "/batch/" + std::to_string(i);
            u.file_path = folder_ + "out/c" + std::to_string(i);
            service()->download_to_file(u, &r, Recorder::download(), nullptr, nullptr);
        }
        ASSERT_TRUE(testkit::ticks_until([&] { return r.results.size() == static_cast<size_t>(kBatch); }));
        for (const Recorder::Call& call : r.results) EXPECT_EQ(call.code, 0);
    };
    // The counter is shared by the whole process and may already be above zero, so each batch is
    // measured as a difference.
    const uint64_t start = class_game_download::get_connections_opened();
    batch();
    const uint64_t first = class_game_download::get_connections_opened() - start;
    EXPECT_EQ(first, static_cast<uint64_t>(kBatch));
    batch();
    const uint64_t second = class_game_download::get_connections_opened() - start - first;
    EXPECT_EQ(second, 0u) << "first batch opened " << first;
    // The route reads this test's locals: the server ends before they do.
    server_->stop();
    // No handler runs once the server has stopped, so the count is read without the mutex. It is
    // 64 if each transfer asked exactly once; a retry would raise it.
    EXPECT_EQ(asked, 2 * kBatch);
}

}  // namespace
}  // namespace webtest
