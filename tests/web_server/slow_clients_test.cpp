// Slow and large requests on the bundled web server: a client that stops
// sending its header or body is dropped after the read time-out, so that a
// few slow clients cannot hold every worker; an upload goes to a file as it
// arrives, within a size cap and a time limit.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "kit/loopback.h"
#include "web_server_fixture.h"

namespace webserver_test {
namespace {

// The read time-out is well above the trickle's pace, so that only the
// whole-request and upload times can cut a trickling client off, even on a
// slow (sanitized, loaded) machine.
constexpr int kReadTimeoutMs = 1000;
constexpr int kTrickleMs = 100;
constexpr int kUploadTimeoutMs = 300;
constexpr int kRequestTimeoutMs = 300;
// How long a trickle goes on before the test gives up on the server.
constexpr int kTrickleLimit = 10;
constexpr size_t kUploadCap = 1000;
// Far above the time-outs above, far below the library's own default (5 s).
constexpr int kClientWaitSeconds = 2;
constexpr int kEndWaitMs = 2000;

// True when the server ended the connection within timeout_ms; the bytes it
// sent before go to reply.
bool ended_by_server(int fd, int timeout_ms, std::string* reply = nullptr) {
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n == 0) return true;
        if (n < 0) return errno == ECONNRESET;
        if (reply != nullptr) reply->append(buffer, static_cast<size_t>(n));
    }
}

bool send_text(int fd, const std::string& text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

class SlowClientsTest : public WebServerTest {
protected:
    void SetUp() override {
        devserver::WebServerOptions options;
        options.threads = 2;
        options.read_timeout_ms = kReadTimeoutMs;
        options.upload_timeout_ms = kUploadTimeoutMs;
        options.request_timeout_ms = kRequestTimeoutMs;
        options.max_upload_bytes = kUploadCap;
        options.package_port = 0;
        start(sample_data(), options);
        // Uploads go up under a user's login session.
        testkit::open_web_session(*server_, 10001, kUploadSession);
    }
    static constexpr const char* kUploadSession = "upload-session";
    void TearDown() override {
        for (int fd : fds_) ::close(fd);
        WebServerTest::TearDown();
    }
    int open_connection(uint16_t port) {
        const int fd = testkit::connect_loopback(port);
        if (fd >= 0) fds_.push_back(fd);
        return fd;
    }
    std::vector<int> fds_;
};

TEST_F(SlowClientsTest, ClientsThatStopMidHeaderAreDroppedAndTheApiStillAnswers) {
    // More half-sent headers than workers.
    std::vector<int> slow;
    for (int i = 0; i < 4; ++i) {
        const int fd = open_connection(static_cast<uint16_t>(server_->api_port()));
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(send_text(fd, "GET /mobile/task.php?userid=10001 HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
        slow.push_back(fd);
    }
    httplib::Client client("127.0.0.1", server_->api_port());
    client.set_connection_timeout(kClientWaitSeconds, 0);
    client.set_read_timeout(kClientWaitSeconds, 0);
    auto reply = client.Get("/mobile/task.php?userid=10001");
    ASSERT_TRUE(reply) << "the slow clients held every worker";
    EXPECT_EQ(reply->status, 200);
    for (int fd : slow) EXPECT_TRUE(ended_by_server(fd, kEndWaitMs));
}

TEST_F(SlowClientsTest, AClientTricklingItsHeaderIsCutOff) {
    const int fd = open_connection(static_cast<uint16_t>(server_->api_port()));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_text(fd, "GET /mobile/task.php?userid=10001 HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "));
    // A byte at a time, each well within the read time-out, until the
    // server ends the connection (for at most ten times the request's time).
    pollfd wait{fd, POLLIN, 0};
    const int kSteps = kTrickleLimit * kRequestTimeoutMs / kTrickleMs;
    int sent = 0;
    for (; sent < kSteps && ::poll(&wait, 1, kTrickleMs) == 0; ++sent) ASSERT_TRUE(send_text(fd, "a"));
    EXPECT_LT(sent, kSteps) << "the server still reads the header";
    std::string reply;
    EXPECT_TRUE(ended_by_server(fd, kEndWaitMs, &reply));
    EXPECT_EQ(reply, "");
    EXPECT_EQ(server_->connections_cut_off(), 1u);
    // A request sent at once is answered as ever.
    EXPECT_EQ(get("/mobile/task.php?userid=10001")["rescode"].asInt(), 1);
}

TEST_F(SlowClientsTest, AnUploadWhoseBodyStopsIsDroppedAndNotKept) {
    const int fd = open_connection(static_cast<uint16_t>(server_->package_port()));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_text(fd, "PUT /upload/upload-session/stopped.log HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n"
                              "only ten b"));
    EXPECT_TRUE(ended_by_server(fd, kEndWaitMs));
    EXPECT_TRUE(server_->uploads().empty());
}

TEST_F(SlowClientsTest, AnUploadThatTricklesPastItsTimeIsRefused) {
    const int fd = open_connection(static_cast<uint16_t>(server_->package_port()));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(send_text(fd, "PUT /upload/upload-session/trickle.log HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 900\r\n\r\n"));
    // A byte at a time, each well within the read time-out, until the
    // server answers (for at most ten times the upload's time).
    pollfd wait{fd, POLLIN, 0};
    const int kSteps = kTrickleLimit * kUploadTimeoutMs / kTrickleMs;
    for (int i = 0; i < kSteps && ::poll(&wait, 1, kTrickleMs) == 0; ++i) ASSERT_TRUE(send_text(fd, "x"));
    std::string reply;
    EXPECT_TRUE(ended_by_server(fd, kEndWaitMs, &reply));
    EXPECT_EQ(reply.rfind("HTTP/1.1 408", 0), 0u) << reply;
    EXPECT_TRUE(server_->uploads().empty());
    EXPECT_EQ(server_->uploads_refused(), 1u);
}

TEST_F(SlowClientsTest, UploadsGoToFilesWithinTheCap) {
    httplib::Client client("127.0.0.1", server_->package_port());
    client.set_read_timeout(kClientWaitSeconds, 0);
    const std::string fits(kUploadCap, 'a');
    auto ok = client.Put("/upload/upload-session/fits.log", fits, "application/octet-stream");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200);
    const auto uploads = server_->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].path, "/upload/upload-session/fits.log");
    EXPECT_EQ(uploads[0].body, fits);
    std::error_code ec;
    EXPECT_EQ(std::filesystem::file_size(uploads[0].file, ec), kUploadCap);

    // One byte over, with a length or sent in chunks: refused, nothing kept.
    const std::string over(kUploadCap + 1, 'b');
    httplib::Client sized("127.0.0.1", server_->package_port());
    auto refused = sized.Put("/upload/upload-session/over.log", over, "application/octet-stream");
    if (refused) {
        EXPECT_EQ(refused->status, 413);
    }
    httplib::Client chunked("127.0.0.1", server_->package_port());
    auto streamed = chunked.Put(
        "/upload/upload-session/chunked.log",
        [&over](size_t offset, httplib::DataSink& sink) {
            if (offset >= over.size()) {
                sink.done();
                return true;
            }
            return sink.write(over.data() + offset, std::min<size_t>(100, over.size() - offset));
        },
        "application/octet-stream");
    if (streamed) {
        EXPECT_EQ(streamed->status, 413);
    }
    EXPECT_EQ(server_->uploads().size(), 1u);
}

}  // namespace
}  // namespace webserver_test
