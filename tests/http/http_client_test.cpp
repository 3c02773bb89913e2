// The engine's HTTP client against local servers of the test kit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "kit/http_test_server.h"
#include "kit/test_tls.h"

namespace {

using engine::MainQueue;
using engine::network::HttpClient;
using engine::network::HttpRequest;
using engine::network::HttpResponse;
using Clock = std::chrono::steady_clock;

// An upper bound, not a delay: the polling helpers below return as soon as their condition holds,
// so only a failing wait uses up the five seconds.
constexpr auto kReplyWait = std::chrono::seconds(5);
constexpr auto kDrainPause = std::chrono::milliseconds(2);

// What a reply handler saw.
struct Reply {
    bool delivered = false;
    bool succeeded = false;
    // Starts at -1 so that a reply that was never recorded differs from a failed transfer, which
    // reports 0.
    long code = -1;
    std::string body;
    std::string header;
    std::string error;
    std::string tag;
    void* userData = nullptr;
    std::thread::id thread;
};

// Copies body and header by value, so a test can look at the Reply after the handler has returned
// without holding the response or its request. Setting `delivered` before the other fields is
// harmless because handlers run inside drain(), on the same thread that polls the flag.
void record(Reply& reply, HttpResponse* response) {
    reply.delivered = true;
    reply.succeeded = response->isSucceed();
    reply.code = response->getResponseCode();
    reply.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
    reply.header.assign(response->getResponseHeader()->begin(),
                        response->getResponseHeader()->end());
    reply.error = response->getErrorBuffer();
    reply.tag = response->getHttpRequest()->getTag();
    reply.userData = response->getHttpRequest()->getUserData();
    reply.thread = std::this_thread::get_id();
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold. Text searched in the result must itself be lower case, as in
    // "content-type: ".
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Drains the main queue the way the director's loop does, until `done` or
// the time-out.
bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kReplyWait) {
    const auto deadline = Clock::now() + timeout;
    // Each pass drains, then tests, then looks at the clock. The condition is therefore tested at
    // least once even with a zero time-out, and a reply delivered by the last drain still counts.
    for (;;) {
        MainQueue::instance().drain();
        if (done()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kDrainPause);
    }
}

// Polls like drainUntil() but leaves the main queue alone, so no handler runs during the wait.
// Tests use it to watch finished replies pile up in the queue undelivered.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kReplyWait) {
    const auto deadline = Clock::now() + timeout;
    while (!done()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kDrainPause);
    }
    return true;
}

// A reply target that counts its instances and replies.
class Target : public engine::Ref {
public:
    // These are static because the tests read them after the instance is gone: when the last
    // reference is dropped, the target's own `reply` goes with it.
    static int alive;
    static int replies;
    static std::string lastBody;
    Target() { ++alive; }
    ~Target() override { --alive; }
    void onReply(HttpClient*, HttpResponse* response) {
        record(reply, response);
        ++replies;
        lastBody = reply.body;
    }
    Reply reply;
};
int Target::alive = 0;
int Target::replies = 0;
std::string Target::lastBody;

// Gives each test the singleton client and destroys it afterwards. The teardown also checks the
// balance of references, so a test that keeps a request or target alive fails even if all its own
// expectations held.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is cleared before the objects are counted: a waiting reply holds its request
        // and target, and if it were dropped later the count would end below the one taken here.
        MainQueue::instance().clear();
        liveAtStart_ = engine::Ref::liveObjectCount();
        Target::replies = 0;
        client_ = HttpClient::getInstance();
    }

    void TearDown() override {
        // The order matters. Destroying the client first ends the running transfers; the drain
        // then runs what is still queued, which lets go of the requests held there. Only after
        // both can the live count be back at its starting value.
        HttpClient::destroyInstance();
        MainQueue::instance().drain();
        EXPECT_EQ(engine::Ref::liveObjectCount(), liveAtStart_) << "a request or target leaked";
        EXPECT_EQ(Target::alive, 0);
    }

    // Sends a request whose reply lands in `reply`.
    void send(Reply& reply, HttpRequest::Type type, const std::string& url,
              const std::string& body = "", const std::vector<std::string>& headers = {}) {
        // A new request starts with one reference, owned by this method. The client holds its own
        // from send() on, so the release() at the end leaves the request alive until its reply has
        // been dealt with.
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        // The handler captures `reply` by reference, so the caller must keep that object in place
        // until the reply arrives or the client is destroyed.
        request->setResponseCallback(
            [&reply](HttpClient*, HttpResponse* response) { record(reply, response); });
        client_->send(request);
        request->release();
    }

    Reply fetch(HttpRequest::Type type, const std::string& url, const std::string& body = "",
                const std::vector<std::string>& headers = {}) {
        Reply reply;
        send(reply, type, url, body, headers);
        // Turns the asynchronous send into a blocking call by draining on the calling thread. The
        // expectation is non-fatal: after a time-out the caller still gets a Reply, with
        // `delivered` false and `code` -1.
        EXPECT_TRUE(drainUntil([&] { return reply.delivered; })) << "no reply from " << url;
        return reply;
    }

    Reply get(const std::string& url) { return fetch(HttpRequest::Type::GET, url); }

    HttpClient* client_ = nullptr;
    int64_t liveAtStart_ = 0;
};

std::string randomBytes(size_t size) {
    // The fixed seed yields the same bytes in every run, so a failure can be repeated. The bytes
    // span the full 0 to 255 range, zeros included, which would expose code that treats a body as
    // a C string.
    std::mt19937 gen(12345);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(gen() & 0xff);
    }
    return bytes;
}

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves sin_port at 0, which asks the kernel to pick a free port.
    // getsockname() then writes the chosen port back into the same structure, in network byte
    // order, hence the ntohs() on return.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A TCP listener that never accepts or speaks: the kernel completes the TCP
// handshake, and a TLS handshake then waits forever.
class SilentListener {
public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port is stored only if bind, listen and getsockname all succeed, so port() returning
        // 0 means the listener is not usable. A test must check that before it builds an address
        // from it.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            ::listen(fd_, 16) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            port_ = ntohs(addr.sin_port);
        }
    }
    ~SilentListener() { ::close(fd_); }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(HttpClientTest, GetDeliversBodyHeadersTagAndUserDataOnTheMainThread) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/hello", "hello, hall");

    // Only the address of this variable matters: the test checks that the same pointer comes back,
    // so the value 7 is never compared.
    int userData = 7;
    Reply reply;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/hello?x=1"));
    request->setTag("greeting");
    request->setUserData(&userData);
    request->setResponseCallback(
        [&reply](HttpClient*, HttpResponse* response) { record(reply, response); });
    client_->send(request);
    request->release();

    ASSERT_TRUE(drainUntil([&] { return reply.delivered; }));
    EXPECT_TRUE(reply.succeeded) << reply.error;
    EXPECT_EQ(reply.code, 200);
    EXPECT_EQ(reply.body, "hello, hall");
    EXPECT_NE(lower(reply.header).find("content-type: text/plain"), std::string::npos)
        << reply.header;
    // rfind() with position 0 can match only at the very start, so this checks that the header
    // text opens with the status line, ahead of the header fields.
    EXPECT_EQ(reply.header.rfind("HTTP/1.1 200", 0), 0u) << reply.header;
    EXPECT_EQ(reply.error, "");
    EXPECT_EQ(reply.tag, "greeting");
    EXPECT_EQ(reply.userData, &userData);
    // The transfer runs elsewhere, but the handler must run inside drainUntil(), hence on the
    // thread of the test itself.
    EXPECT_EQ(reply.thread, std::this_thread::get_id());
    ASSERT_EQ(server.hits("/hello"), 1u);
    // The server files a request under its path alone: "/hello?x=1" counts as a hit on "/hello",
    // and the part after the question mark is kept in `query`.
    EXPECT_EQ(server.requests("/hello")[0].query, "x=1");
}

TEST_F(HttpClientTest, StatusCodesDecideSuccessAndKeepTheirBody) {
    struct Case {
        int status;
        std::string body;
        bool succeeded;
    };
    const Case cases[] = {
        {200, "fine", true},
        {204, "", true},
        {302, "", false},  // redirects are replies, not followed
        {404, "not here", false},
        {500, "broken", false},
    };
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    for (const Case& c : cases) {
        const std::string path = "/status/" + std::to_string(c.status);
        server.serveStatus(path, c.status, c.body);
        const Reply reply = get(server.url(path));
        SCOPED_TRACE(path);
        EXPECT_EQ(reply.succeeded, c.succeeded);
        EXPECT_EQ(reply.code, c.status);
        EXPECT_EQ(reply.body, c.body);
        // Ties the error text to success in both directions. For 200 the text must be empty; for
        // 404 it must not be, although the transfer itself completed and its body was kept.
        EXPECT_EQ(reply.error.empty(), c.succeeded) << reply.error;
    }
}

TEST_F(HttpClientTest, FileRoutesServeTheFileBytesOr404) {
    const std::string folder = testkit::TestTls::instance().folder();
    const std::string path = folder + "/package.zip";
    const std::string bytes = randomBytes(64 * 1024);
    {
        // The enclosing block closes the stream, and so flushes the file, before the server is
        // asked to read it.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serveFile("/games/1001/package.zip", path);
    // The route exists but its file does not, so the 404 expected below comes from the missing
    // file and not from an unknown path.
    server.serveFile("/games/1002/package.zip", folder + "/absent.zip");

    const Reply present = get(server.url("/games/1001/package.zip"));
    EXPECT_TRUE(present.succeeded) << present.error;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 64 KB binary strings on a
    // mismatch.
    EXPECT_TRUE(present.body == bytes);

    const Reply absent = get(server.url("/games/1002/package.zip"));
    EXPECT_FALSE(absent.succeeded);
    EXPECT_EQ(absent.code, 404);
}

TEST_F(HttpClientTest, FailedTransfersCarryCodeZeroAndAnErrorText) {
    struct Case {
        const char* name;
        HttpRequest::Type type;
        std::string url;
    };
    const Case cases[] = {
        {"refused connection", HttpRequest::Type::GET,
         "http://127.0.0.1:" + std::to_string(closedPort()) + "/"},
        {"empty address", HttpRequest::Type::GET, ""},
        {"unknown request type", HttpRequest::Type::UNKNOWN, "http://127.0.0.1:1/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = fetch(c.type, c.url);
        // Requests that cannot even start still answer through their handler, so a caller may rely
        // on getting a reply for these failures too.
        EXPECT_TRUE(reply.delivered);
        EXPECT_FALSE(reply.succeeded);
        // No HTTP status was ever received, and 0 is how the client says so. This separates a
        // failed transfer from an error status such as 404, which keeps its number.
        EXPECT_EQ(reply.code, 0);
        EXPECT_NE(reply.error, "");
    }
}

TEST_F(HttpClientTest, SilentServerHitsTheReadTimeOut) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serveStall("/stall");
    // The time-out is in seconds. The check below asks for at least 900 ms, not the full 1000, to
    // leave room for timer granularity; the upper limit is the five seconds fetch() waits.
    client_->setTimeoutForRead(1);

    const auto began = Clock::now();
    const Reply reply = get(server.url("/stall"));
    const auto took = Clock::now() - began;

    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.code, 0);
    EXPECT_NE(reply.error, "");
    EXPECT_GE(took, std::chrono::milliseconds(900)) << "failed before the time-out";
}

// The kernel finishes the TCP connection by itself, so what stalls is the TLS handshake. The
// connect time-out must therefore cover the handshake as well as the TCP connection.
TEST_F(HttpClientTest, StalledHandshakeHitsTheConnectTimeOut) {
    SilentListener listener;
    ASSERT_NE(listener.port(), 0);
    client_->setTimeoutForConnect(1);
    // Thirty seconds is well past the five that fetch() waits. If the read time-out governed the
    // handshake, no reply would come in time and the test would fail.
    client_->setTimeoutForRead(30);  // must not be the one that fires
    client_->setSslCaFilename(testkit::TestTls::instance().caFile());

    const auto began = Clock::now();
    const Reply reply = get("https://127.0.0.1:" + std::to_string(listener.port()) + "/");
    const auto took = Clock::now() - began;

    EXPECT_FALSE(reply.succeeded);
    EXPECT_EQ(reply.code, 0);
    EXPECT_NE(reply.error, "");
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_EQ(client_->getTimeoutForConnect(), 1);
}

TEST_F(HttpClientTest, PutSendsTheWholeBody) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.receivePut("/upload/head.png", 200, "stored");
    // One million bytes are too many for a single small write, so the upload has to continue over
    // many steps. The size is compared before the content, so that a cut body shows up as two
    // readable numbers.
    const std::string picture = randomBytes(1000 * 1000);

    const Reply reply = fetch(HttpRequest::Type::PUT, server.url("/upload/head.png"), picture);

    EXPECT_TRUE(reply.succeeded) << reply.error;
    EXPECT_EQ(reply.body, "stored");
    const auto received = server.requests("/upload/head.png");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "PUT");
    EXPECT_EQ(received[0].body.size(), picture.size());
    EXPECT_TRUE(received[0].body == picture) << "the stored bytes differ";
}

TEST_F(HttpClientTest, PostSendsBodyBytesAndHeaders) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.echo("/echo");
    // The explicit length is needed: 3 bytes of "a=1", the zero byte and 3 bytes of "b=2" make 7.
    // Without it the constructor would stop at the zero and the body would be just "a=1".
    const std::string body("a=1\0b=2", 7);  // a zero byte inside

    const Reply reply =
        fetch(HttpRequest::Type::POST, server.url("/echo"), body, {"X-Hall-Token: abc"});

    EXPECT_TRUE(reply.succeeded) << reply.error;
    EXPECT_EQ(reply.body, body);
    const std::string header = lower(reply.header);
    // The echo route reports what it received through its reply headers: the method in one of its
    // own, and a request header under its name with "x-echo-header-" in front.
    EXPECT_NE(header.find("x-echo-method: post"), std::string::npos) << reply.header;
    EXPECT_NE(header.find("x-echo-header-x-hall-token: abc"), std::string::npos) << reply.header;

    const Reply empty = fetch(HttpRequest::Type::POST, server.url("/echo"), "");
    EXPECT_TRUE(empty.succeeded) << empty.error;
    EXPECT_EQ(empty.body, "");
    // An empty POST must still announce its length. back() picks the second request, since the
    // earlier POST in this test went to the same route.
    EXPECT_EQ(server.requests("/echo").back().header("Content-Length"), "0");
}

TEST_F(HttpClientTest, CompressedRepliesArriveDecoded) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    // The text repeats every 17 entries and comes to about 67 KB, which makes it worth compressing
    // and easy to shrink.
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "game " + std::to_string(i % 17) + " ready;";
    }
    server.serve("/list.xml", text, "text/xml");

    const Reply reply = get(server.url("/list.xml"));

    EXPECT_TRUE(reply.succeeded) << reply.error;
    // The server picks gzip or brotli from what the client offers.
    EXPECT_NE(lower(reply.header).find("content-encoding: "), std::string::npos)
        << "the server did not compress; the test proves nothing\n"
        << reply.header;
    // The body is the decoded text while the header still names the encoding used on the wire, so
    // a handler must not decode it again.
    EXPECT_EQ(reply.body, text);
}

TEST_F(HttpClientTest, TlsTrustsOnlyTheConfiguredCaForTheRightHost) {
    testkit::TestTls& tls = testkit::TestTls::instance();
    ASSERT_TRUE(tls.ok()) << tls.error();
    // Issued by the same test authority as the good certificate but naming only another host, so
    // the third case can fail on the host name alone.
    const testkit::TlsFiles otherHost = tls.issue({"DNS:other.invalid"});
    ASSERT_FALSE(otherHost.certFile.empty());

    struct Case {
        const char* name;
        testkit::TlsFiles serverFiles;
        std::string caFile;
        bool succeeded;
    };
    const Case cases[] = {
        {"test CA trusted", tls.serverFiles(), tls.caFile(), true},
        {"system CAs only", tls.serverFiles(), "", false},
        {"certificate for another host", otherHost, tls.caFile(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::HttpTestServerOptions options;
        options.https = true;
        options.certFile = c.serverFiles.certFile;
        options.keyFile = c.serverFiles.keyFile;
        testkit::HttpTestServer server(options);
        ASSERT_TRUE(server.started()) << server.error();
        server.serve("/mobile/init.php", "{\"rescode\":1}", "application/json");
        // The setting is made on the one client all three cases share, so it has to take effect
        // for the next request and replace the choice of the previous case.
        client_->setSslCaFilename(c.caFile);

        const Reply reply = get(server.url("/mobile/init.php"));

        EXPECT_EQ(reply.succeeded, c.succeeded) << reply.error;
        if (c.succeeded) {
            EXPECT_EQ(reply.body, "{\"rescode\":1}");
        } else {
            // The handshake is refused before any HTTP is exchanged, so there is no status to
            // report, just the error text.
            EXPECT_EQ(reply.code, 0);
            EXPECT_NE(reply.error, "");
        }
    }
}

TEST_F(HttpClientTest, RepliesWaitForTheLoopAndArriveInCompletionOrder) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serveDelayed("/slow", std::chrono::milliseconds(400), "slow");
    server.serve("/fast", "fast");

    std::vector<std::string> order;
    auto sendGet = [&](const std::string& path) {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server.url(path));
        request->setResponseCallback([&order](HttpClient*, HttpResponse* response) {
            EXPECT_TRUE(response->isSucceed());
            order.emplace_back(response->getResponseData()->begin(),
                               response->getResponseData()->end());
        });
        client_->send(request);
        request->release();
    };
    // The slow request is sent first and ends last. The expected order {"fast", "slow"} thus shows
    // that transfers overlap, since run one after another they would finish in the order of
    // sending.
    sendGet("/slow");
    sendGet("/fast");

    // Both transfers finish without the loop running; nothing is delivered.
    ASSERT_TRUE(waitFor([] { return MainQueue::instance().pending() >= 2; }));
    EXPECT_TRUE(order.empty());
    // A finished transfer still counts as pending: the number falls when its reply leaves the main
    // queue, not when the last byte arrives.
    EXPECT_EQ(client_->pendingCount(), 2u);

    MainQueue::instance().drain();
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(client_->pendingCount(), 0u);
}

TEST_F(HttpClientTest, TargetIsRetainedUntilItsReplyIsDelivered) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/user", "data");

    auto* target = new Target();
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/user"));
    // The request takes its own reference to the target here. That is what lets the test drop its
    // reference below while the reply is still on its way.
    request->setResponseCallback(target, httpresponse_selector(Target::onReply));
    client_->send(request);
    request->release();
    target->release();  // the creator's reference: only the request holds it now
    // This holds however fast the transfer is, because nothing has drained the queue yet and the
    // reply still needs its target.
    EXPECT_EQ(Target::alive, 1);

    // Delivered to the live target, then the request and the target go.
    ASSERT_TRUE(drainUntil([] { return Target::alive == 0; }));
    // Read from the statics because the target no longer exists at this point.
    EXPECT_EQ(Target::replies, 1);
    EXPECT_EQ(Target::lastBody, "data");
}

TEST_F(HttpClientTest, AReplyTheMainQueueDropsReleasesItsRequestUnanswered) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/user", "data");

    auto* target = new Target();
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/user"));
    request->setResponseCallback(target, httpresponse_selector(Target::onReply));
    client_->send(request);
    request->release();
    target->release();
    // The reply waits on the main queue, undrained, until the queue is
    // cleared (as the engine's reset clears it).
    const auto deadline = Clock::now() + kReplyWait;
    while (MainQueue::instance().pending() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(kDrainPause);
    // The reply has to be in the queue before clear() is called; otherwise the test would clear an
    // empty queue and the reply could still arrive later.
    ASSERT_GT(MainQueue::instance().pending(), 0u);
    EXPECT_EQ(client_->pendingCount(), 1u);
    MainQueue::instance().clear();

    // Dropping the queued task does the same bookkeeping as running it, apart from the call: the
    // pending count falls and the request gives up its target, while the handler is never invoked.
    EXPECT_EQ(client_->pendingCount(), 0u);
    EXPECT_EQ(Target::alive, 0);
    EXPECT_EQ(Target::replies, 0);
}

TEST_F(HttpClientTest, RequestWithoutHandlerIsSentAndDropped) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/api/overt/collect/log/get", "");

    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/api/overt/collect/log/get?line"));
    client_->send(request);
    request->release();

    ASSERT_TRUE(server.waitForHits("/api/overt/collect/log/get", 1));
    // Without a handler the pending count is the only sign of completion. It still takes a drain
    // to bring it to zero, since the end of a transfer passes through the main queue with or
    // without a handler.
    EXPECT_TRUE(drainUntil([&] { return client_->pendingCount() == 0; }));
}

TEST_F(HttpClientTest, ThrowingHandlerDoesNotStopLaterReplies) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serve("/a", "a");

    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/a"));
    request->setResponseCallback(
        [](HttpClient*, HttpResponse*) { throw std::runtime_error("handler fault"); });
    client_->send(request);
    request->release();
    Reply after;
    send(after, HttpRequest::Type::GET, server.url("/a"));

    // An exception that escaped from drain() would surface here, so the wait itself is wrapped.
    // The fault has to stay with its own reply, leaving the second one to be delivered normally.
    EXPECT_NO_THROW(EXPECT_TRUE(drainUntil([&] { return after.delivered; })));
    EXPECT_TRUE(after.succeeded);
}

TEST_F(HttpClientTest, ShutdownWithTransfersUnderWayIsClean) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    server.serveStall("/stall");
    server.serve("/done", "done");

    std::vector<Target*> targets;
    auto sendTo = [&](const std::string& path) {
        auto* target = new Target();
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server.url(path));
        request->setResponseCallback(target, httpresponse_selector(Target::onReply));
        client_->send(request);
        request->release();
        // The kept reference lets the test inspect each target after the client has let go of its
        // own, and it must be released by the loop at the end.
        targets.push_back(target);  // the test keeps its reference to look
    };
    sendTo("/done");  // finishes, its reply waits in the queue
    // Makes sure one reply is already queued before the shutdown, so the test covers a finished
    // transfer as well as the three that are still open.
    ASSERT_TRUE(waitFor([] { return MainQueue::instance().pending() >= 1; }));
    for (int i = 0; i < 3; ++i) {
        sendTo("/stall");  // held by the server
    }
    // The requests must have reached the server; otherwise the shutdown might meet transfers that
    // had not started.
    ASSERT_TRUE(server.waitForHits("/stall", 3));

    const auto began = Clock::now();
    HttpClient::destroyInstance();
    const auto took = Clock::now() - began;
    EXPECT_LT(took, std::chrono::seconds(2)) << "the transfer thread was not stopped at once";

    // The "/done" reply is still queued after the client is gone. Draining now has to release its
    // request without calling the handler.
    MainQueue::instance().drain();
    for (Target* target : targets) {
        EXPECT_FALSE(target->reply.delivered) << "a handler ran after shutdown";
        // One reference is the test's own, so any higher number would be left over from a request.
        EXPECT_EQ(target->getReferenceCount(), 1u) << "the client kept a reference";
        target->release();
    }

    // A new client works as before.
    client_ = HttpClient::getInstance();
    const Reply reply = get(server.url("/done"));
    EXPECT_TRUE(reply.succeeded) << reply.error;
}


// A gzip stream of `size` zero bytes: a few kilobytes on the wire.
std::string gzipOfZeros(size_t size) {
    z_stream z{};
    // 15 is the largest window and the added 16 makes zlib write a gzip wrapper instead of its
    // own; 9 is the highest memory level.
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string zeros(64 * 1024, '\0');
    std::string out;
    char buffer[16 * 1024];
    size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        // Feeds the same block of zeros again and again, and the piece that brings `left` to 0
        // carries Z_FINISH. A size of 100000 gives 65536 and then 34464 bytes. A size of 0 still
        // makes one pass, which writes a valid empty stream.
        const size_t n = std::min(left, zeros.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(n);
        // A full output buffer means deflate may have more to give, so it is called again with the
        // same flush mode. Leaving this loop early would lose output, or the end of the stream on
        // the last piece.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

// Hostile replies: each is cut at its bound and fails with an error text and
// no body, while a body of exactly the bound still arrives.
TEST_F(HttpClientTest, RepliesPastTheBodyBoundFailWithTheirError) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    const size_t defaultBound = HttpRequest::kDefaultMaxResponseBytes;
    const std::string bomb = gzipOfZeros(2 * defaultBound);
    // The compressed form is under a hundredth of the bound, so counting bytes on the wire would
    // never stop it. Only a limit on decoded bytes can.
    ASSERT_LT(bomb.size(), defaultBound / 100) << "not a bomb";
    server.serveEncoded("/bomb", bomb);
    server.serveEndless("/endless", std::string(64 * 1024, 'e'));
    server.serve("/two-kb", std::string(2048, 'k'), "application/octet-stream");
    // Sent as four pieces of 512 bytes. Against a bound of 1024 the first two fit, and the third
    // brings the total to 1536 and must end the transfer.
    server.serveTrickle("/two-kb-trickle", std::string(2048, 't'), 512, std::chrono::milliseconds(1));

    struct Case {
        const char* name;
        std::string path;
        size_t bound;  // 0: the default
    };
    const Case cases[] = {
        {"a gzip reply that decodes to twice the default bound", "/bomb", 0},
        {"a body without end", "/endless", 0},
        {"an announced length past the request's bound", "/two-kb", 1024},
        {"a body in pieces past the request's bound", "/two-kb-trickle", 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply reply;
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server.url(c.path));
        request->setMaxResponseSize(c.bound);
        request->setResponseCallback([&reply](HttpClient*, HttpResponse* response) { record(reply, response); });
        client_->send(request);
        request->release();
        // Waits longer than usual because the first two cases have to move data up to the default
        // bound before they fail.
        ASSERT_TRUE(drainUntil([&] { return reply.delivered; }, std::chrono::seconds(20)));
        EXPECT_FALSE(reply.succeeded);
        EXPECT_NE(reply.error, "");
        EXPECT_TRUE(reply.body.empty()) << reply.body.size() << " bytes kept";
    }

    Reply exact;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/two-kb"));
    // The bound is inclusive: 2048 bytes pass a limit of 2048, on the same route that failed above
    // with 1024.
    request->setMaxResponseSize(2048);
    request->setResponseCallback([&exact](HttpClient*, HttpResponse* response) { record(exact, response); });
    client_->send(request);
    request->release();
    ASSERT_TRUE(drainUntil([&] { return exact.delivered; }));
    EXPECT_TRUE(exact.succeeded) << exact.error;
    EXPECT_EQ(exact.body, std::string(2048, 'k'));
}

// Addresses of other schemes never run: no local file is read and no byte
// goes to a local port. Redirects are replies, never followed, whatever
// their target.
TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpokenAndRedirectsAreNotFollowed) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    const std::string secret = "root:x:0:0 secret of the device";
    const std::string path = ::testing::TempDir() + "http_client_secret.txt";
    {
        std::ofstream out(path, std::ios::binary);
        out << secret;
    }
    // Uses the port of the running HTTP server, so any bytes these schemes sent would reach
    // something that records requests.
    const std::string port = std::to_string(server.port());
    // The gopher address carries a whole HTTP request in escaped form: %20 is a space and each
    // %0D%0A a line end, so it would decode to "GET /gopher HTTP/1.0" and a blank line.
    const std::string schemes[] = {
        "file://" + path,
        "gopher://127.0.0.1:" + port + "/_GET%20/gopher%20HTTP/1.0%0D%0A%0D%0A",
        "dict://127.0.0.1:" + port + "/d:word",
        "ftp://127.0.0.1:" + port + "/x",
        "telnet://127.0.0.1:" + port,
    };
    for (const std::string& url : schemes) {
        SCOPED_TRACE(url);
        const Reply reply = get(url);
        EXPECT_FALSE(reply.succeeded);
        EXPECT_EQ(reply.code, 0);
        EXPECT_NE(reply.error, "");
        EXPECT_EQ(reply.body.find("secret"), std::string::npos);
    }
    // Asks for the requests of all paths, and does so before the redirect routes below add
    // legitimate ones.
    EXPECT_TRUE(server.requests().empty()) << "a foreign scheme reached the server";

    server.serveRedirect("/to-file", "file://" + path);
    server.serveRedirect("/to-gopher", "gopher://127.0.0.1:" + port + "/_x");
    server.serveRedirect("/loop", "/loop");
    for (const char* route : {"/to-file", "/to-gopher", "/loop"}) {
        SCOPED_TRACE(route);
        const Reply reply = get(server.url(route));
        EXPECT_EQ(reply.code, 302);
        EXPECT_FALSE(reply.succeeded);
        EXPECT_EQ(reply.body.find("secret"), std::string::npos);
        // One hit each shows that the client stopped at the first answer; following "/loop" would
        // have asked for the same path again.
        EXPECT_EQ(server.hits(route), 1u);
    }
    std::remove(path.c_str());
}

// A server that drips a few bytes now and then keeps no transfer alive: it
// fails after the read time-out like a silent one. The drip alone would take
// 10 s to finish the body.
TEST_F(HttpClientTest, ADrippingServerHitsTheReadTimeOut) {
    testkit::HttpTestServer server;
    ASSERT_TRUE(server.started()) << server.error();
    // Checks the premise of the test: 4 bytes every 100 ms make 40 bytes per second, which must
    // lie below the rate the client accepts as progress.
    ASSERT_LT(40, HttpClient::kMinBytesPerSecond);
    server.serveTrickle("/drip", std::string(400, 'd'), 4, std::chrono::milliseconds(100));
    client_->setTimeoutForRead(1);

    Reply reply;
    send(reply, HttpRequest::Type::GET, server.url("/drip"));
    // Twenty seconds outlast the whole drip. If the slow rate were tolerated, the body would
    // complete and the check on `succeeded` would fail, rather than this wait.
    ASSERT_TRUE(drainUntil([&] { return reply.delivered; }, std::chrono::seconds(20)));
    EXPECT_FALSE(reply.succeeded);
    // The status line had arrived before the transfer was given up, so the code is 200 and not 0.
    // A code of 200 alone therefore does not mean success.
    EXPECT_EQ(reply.code, 200) << "the answer began";
    EXPECT_NE(reply.error, "");
}

}  // namespace
