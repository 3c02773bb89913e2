// The bundled packet servers are meant to be left running: held against
// floods on loopback, each keeps its memory and descriptors bounded.
// Idle connections give way to new clients at the cap, a flood of packets
// leaves only a bounded log, a connection sending too fast and a reader that
// never reads are closed, and the login server does not queue its zips again
// for a client that asks over and over.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "action_server.h"
#include "aux_server.h"
#include "core/class_tools.h"
#include "login_server.h"
#include "packet_test_client.h"
#include "push_server.h"
#include "room_server.h"

namespace {

using devserver::PacketServer;
using devserver::PacketServerLimits;
using servertest::Packet;
using servertest::PacketClient;

constexpr int kWaitMs = 10000;

enum class Kind { login, aux, push, room, action };

// One bundled server of any kind on an ephemeral port, with a request it
// answers (the action server answers nothing: its request counts as served
// once it is kept).
class AnyServer {
public:
    explicit AnyServer(Kind kind) : kind_(kind) {}
    ~AnyServer() { stop(); }

    bool start(const PacketServerLimits& limits) {
        switch (kind_) {
        case Kind::login: {
            devserver::LoginServerOptions o;
            o.keepalive_interval_ms = 0;
            o.limits = limits;
            login_ = std::make_unique<devserver::LoginServer>(o);
            peer_ = &login_->peer();
            return login_->start();
        }
        case Kind::aux: {
            devserver::AuxServerOptions o;
            o.keepalive_interval_ms = 0;
            o.limits = limits;
            aux_ = std::make_unique<devserver::AuxServer>(o);
            peer_ = &aux_->peer();
            return aux_->start();
        }
        case Kind::push: {
            devserver::PushServerOptions o;
            o.keepalive_interval_ms = 0;
            o.limits = limits;
            push_ = std::make_unique<devserver::PushServer>(o);
            peer_ = &push_->peer();
            return push_->start();
        }
        case Kind::room: {
            devserver::RoomServerOptions o;
            o.keepalive_interval_ms = 0;
            o.limits = limits;
            o.listeners = {devserver::RoomListener{0, 7, 3, 100, false}};
            room_ = std::make_unique<devserver::RoomServer>(o);
            if (!room_->start()) return false;
            peer_ = &room_->peer(0);
            return true;
        }
        case Kind::action: {
            devserver::ActionServerOptions o;
            o.keepalive_interval_ms = 0;
            o.limits = limits;
            action_ = std::make_unique<devserver::ActionServer>(o);
            peer_ = &action_->peer();
            return action_->start();
        }
        }
        return false;
    }
    void stop() {
        if (login_) login_->stop();
        if (aux_) aux_->stop();
        if (push_) push_->stop();
        if (room_) room_->stop();
        if (action_) action_->stop();
    }
    PacketServer& peer() { return *peer_; }
    uint16_t port() const { return peer_->port(); }

    // Sends the request and waits for its answer.
    bool serves(PacketClient& client) {
        switch (kind_) {
        case Kind::login:
            return client.send(9000, 9002) && client.next_of(9000, 9201, reply_, kWaitMs);
        case Kind::aux: {
            std::vector<uint8_t> lookup(68, 0);
            servertest::put_text(lookup, 56, "123456");
            return client.send(10000, 10003, lookup) && client.next_of(10000, 10016, reply_, kWaitMs);
        }
        case Kind::push:
            return client.send(8000, 1, std::vector<uint8_t>(29, 0)) && client.next_of(8000, 1001, reply_, kWaitMs);
        case Kind::room: {
            std::vector<uint8_t> logon(100, 0);
            servertest::put_u32(logon, 8, 10001);
            return client.send(1, 4, logon) && client.next_of(1, 100, reply_, kWaitMs);
        }
        case Kind::action: {
            const size_t before = peer_->stats().received;
            return client.send(9000, 1003, event_record()) &&
                   peer_->wait_until([&] { return peer_->stats().received > before; }, kWaitMs);
        }
        }
        return false;
    }

    // A packet the server takes without answering, and what the server
    // itself keeps of such packets for its users.
    std::pair<int, int> quiet_request() const {
        switch (kind_) {
        case Kind::login: return {9000, 9999};
        case Kind::aux: return {10000, 10099};
        case Kind::push: return {8000, 3};  // a location: kept
        case Kind::room: return {2, 99};
        case Kind::action: return {9000, 1003};  // an event: kept
        }
        return {0, 0};
    }
    std::vector<uint8_t> quiet_body() const {
        if (kind_ == Kind::action) return event_record();
        return std::vector<uint8_t>(256, 7);
    }
    size_t kept_records() const {
        if (push_) return push_->locations().size() + push_->registrations().size() + push_->reports().size();
        if (action_) return action_->events().size();
        if (aux_) return aux_->rooms().size();
        return 0;
    }

    // An event record of the user-action client: 1260 bytes, packed.
    static std::vector<uint8_t> event_record() {
        std::vector<uint8_t> record(devserver::ActionServer::kRecordSize, 0);
        servertest::put_text(record, 0, "flood");
        std::vector<uint8_t> packed(record.size() * 2 + 16, 0);
        const int n = class_tools::bytes_encode(record.data(), static_cast<int>(record.size()), packed.data(),
                                                static_cast<int>(packed.size()));
        packed.resize(static_cast<size_t>(n > 0 ? n : 0));
        return packed;
    }

private:
    Kind kind_;
    PacketServer* peer_ = nullptr;
    std::unique_ptr<devserver::LoginServer> login_;
    std::unique_ptr<devserver::AuxServer> aux_;
    std::unique_ptr<devserver::PushServer> push_;
    std::unique_ptr<devserver::RoomServer> room_;
    std::unique_ptr<devserver::ActionServer> action_;
    Packet reply_;
};

struct KindRow {
    const char* name;
    Kind kind;
};
const KindRow kKinds[] = {{"login", Kind::login}, {"auxiliary", Kind::aux}, {"push", Kind::push},
                          {"room", Kind::room},   {"action", Kind::action}};

size_t closes_of(PacketServer& peer, PacketServer::CloseReason reason) {
    size_t n = 0;
    for (const auto& c : peer.closed()) n += c.reason == reason ? 1 : 0;
    return n;
}

// Resident memory of this process in KiB (0 when unknown).
size_t rss_kib() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            size_t kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// At the cap an idle connection makes room: every new client is served
// while the idle ones go, first come first gone, and a client that spoke
// stays even when it has been quiet longer than they.
TEST(BundledLimits, IdleConnectionsGiveWayToNewClients) {
    constexpr size_t kCap = 8;
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        PacketServerLimits limits;
        limits.max_connections = kCap;
        limits.evict_idle_after_ms = 0;  // quiet at all is quiet enough here
        AnyServer server(row.kind);
        ASSERT_TRUE(server.start(limits));
        PacketClient talker;
        ASSERT_TRUE(talker.connect(server.port()));
        ASSERT_TRUE(server.serves(talker));
        std::vector<std::unique_ptr<PacketClient>> idle;
        for (size_t i = 0; i + 1 < kCap; ++i) {
            idle.push_back(std::make_unique<PacketClient>());
            ASSERT_TRUE(idle.back()->connect(server.port()));
            ASSERT_TRUE(server.peer().wait_accepted(i + 2, kWaitMs));
        }
        std::vector<std::unique_ptr<PacketClient>> served;
        for (size_t i = 0; i < idle.size(); ++i) {
            served.push_back(std::make_unique<PacketClient>());
            ASSERT_TRUE(served.back()->connect(server.port()));
            EXPECT_TRUE(server.serves(*served.back())) << "new client " << i;
            EXPECT_TRUE(idle[i]->ended_by_server(kWaitMs)) << "idle client " << i;
            EXPECT_LE(server.peer().stats().connections, kCap);
        }
        EXPECT_EQ(closes_of(server.peer(), PacketServer::CloseReason::evicted), idle.size());
        EXPECT_EQ(server.peer().stats().connections, kCap);
        EXPECT_TRUE(server.serves(talker)) << "the client that spoke first";
        for (size_t i = 0; i < served.size(); ++i) EXPECT_TRUE(server.serves(*served[i])) << "served client " << i;
    }
}

// The login server's cap of 1,024 held by idle connections: every new
// client is still served, the idle connections going first, and the server
// never holds more than its cap. (How long a connection must have been
// quiet to give way is the same setting as above; here 0.)
TEST(BundledLimits, LoginServesNewClientsWhileItsCapOfIdleConnectionsIsHeld) {
    const size_t cap = PacketServerLimits::kDefaultMaxConnections;
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    const rlim_t needed = static_cast<rlim_t>(2 * cap + 256);
    if (files.rlim_cur < needed && files.rlim_max >= needed) {
        files.rlim_cur = needed;
        setrlimit(RLIMIT_NOFILE, &files);
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < needed) GTEST_SKIP() << "needs " << needed << " descriptors";

    devserver::LoginServerOptions options;
    options.port = 0;
    options.limits.evict_idle_after_ms = 0;
    EXPECT_EQ(options.limits.max_connections, cap);
    devserver::LoginServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    std::vector<std::unique_ptr<PacketClient>> idle;
    for (size_t i = 0; i < cap; ++i) {
        idle.push_back(std::make_unique<PacketClient>());
        ASSERT_TRUE(idle.back()->connect(server.port())) << i;
    }
    ASSERT_TRUE(server.peer().wait_accepted(cap, kWaitMs));
    EXPECT_EQ(server.peer().stats().connections, cap);

    constexpr size_t kNewClients = 16;
    std::vector<std::unique_ptr<PacketClient>> served;
    for (size_t i = 0; i < kNewClients; ++i) {
        served.push_back(std::make_unique<PacketClient>());
        PacketClient& client = *served.back();
        ASSERT_TRUE(client.connect(server.port()));
        Packet versions;
        EXPECT_TRUE(client.send(9000, 9002) && client.next_of(9000, 9201, versions, kWaitMs)) << i;
        EXPECT_TRUE(idle[i]->ended_by_server(kWaitMs)) << "the oldest idle connection went first: " << i;
        EXPECT_LE(server.peer().stats().connections, cap);
    }
    EXPECT_EQ(closes_of(server.peer(), PacketServer::CloseReason::evicted), kNewClients);
    server.stop();
}

// A flood of packets the servers take without answering: what they keep of
// it (their packet log and their own records) stays bounded.
TEST(BundledLimits, AFloodOfPacketsLeavesBoundedBookkeeping) {
    constexpr size_t kFlood = 20000;
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        PacketServerLimits limits;
        limits.packets_per_second = 0;  // let the whole flood in
        AnyServer server(row.kind);
        ASSERT_TRUE(server.start(limits));
        const size_t rss_before = rss_kib();
        PacketClient client;
        ASSERT_TRUE(client.connect(server.port()));
        const auto request = server.quiet_request();
        ASSERT_TRUE(client.send_many(request.first, request.second, server.quiet_body(), kFlood));
        ASSERT_TRUE(server.peer().wait_until([&] { return server.peer().stats().received >= kFlood; }, 6 * kWaitMs));
        const PacketServer::Stats stats = server.peer().stats();
        EXPECT_LE(stats.kept_packets, 2 * limits.log_limit);
        EXPECT_LE(server.kept_records(), 2 * limits.log_limit);
        EXPECT_LT(rss_kib(), rss_before + 256 * 1024) << "resident memory grew by more than 256 MiB";
        EXPECT_TRUE(server.serves(client)) << "the flooding client is still served";
    }
}

// A connection that sends faster than the packet rate is closed; the
// packets before the limit are still handled.
TEST(BundledLimits, AConnectionSendingTooFastIsClosed) {
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.name);
        const PacketServerLimits limits;
        AnyServer server(row.kind);
        ASSERT_TRUE(server.start(limits));
        PacketClient client;
        ASSERT_TRUE(client.connect(server.port()));
        const auto request = server.quiet_request();
        client.send_many(request.first, request.second, server.quiet_body(), 5 * limits.packet_burst);
        EXPECT_TRUE(client.ended_by_server(kWaitMs));
        EXPECT_EQ(closes_of(server.peer(), PacketServer::CloseReason::flooded), 1u);
        const size_t received = server.peer().stats().received;
        EXPECT_GE(received, static_cast<size_t>(limits.packet_burst));
        EXPECT_LT(received, static_cast<size_t>(2 * limits.packet_burst));
        // Others are served as before.
        PacketClient next;
        ASSERT_TRUE(next.connect(server.port()));
        EXPECT_TRUE(server.serves(next));
    }
}

// A reader that never reads: the server's output for it stays within the
// bound, and the connection is closed once the bound is passed.
TEST(BundledLimits, AReaderThatNeverReadsIsClosed) {
    devserver::PushServerOptions options;
    options.keepalive_interval_ms = 0;
    options.limits.packets_per_second = 0;
    options.broadcasts.assign(4, std::string(300, 'x') + "大厅广播");
    devserver::PushServer server(options);
    ASSERT_TRUE(server.start());
    PacketClient client;
    ASSERT_TRUE(client.connect(server.port(), 4096));
    // Each registration is answered with about 1.3 KB: the flood asks for
    // some 26 MB, far more than the bound and the sockets' buffers.
    constexpr size_t kBatches = 40;
    constexpr size_t kPerBatch = 500;
    size_t most_queued = 0;
    bool open = true;
    for (size_t i = 0; i < kBatches && open; ++i) {
        open = client.send_many(8000, 1, std::vector<uint8_t>(29, 0), kPerBatch);
        most_queued = std::max(most_queued, server.peer().stats().queued_bytes);
    }
    EXPECT_TRUE(client.ended_by_server(kWaitMs));
    EXPECT_EQ(closes_of(server.peer(), PacketServer::CloseReason::slow_reader), 1u);
    EXPECT_LE(most_queued, options.limits.max_queued_bytes);
    EXPECT_EQ(server.peer().stats().queued_bytes, 0u);
    EXPECT_LE(server.registrations().size(), 2 * options.limits.log_limit);
}

// The configuration request is answered with every zip: asked again while
// the zips are still queued, or more often than a login needs, the
// connection is closed instead of the zips being queued once more.
TEST(BundledLimits, LoginConfigurationRequestFloodIsClosed) {
    devserver::LoginServerOptions options;
    options.keepalive_interval_ms = 0;
    std::string error;
    for (size_t i = 0; i < options.zips.size(); ++i) {
        ASSERT_TRUE(devserver::LoginServer::zip_entries({{"f.json", std::string(4000 + i, 'z')}}, options.zips[i],
                                                        error))
            << error;
    }
    const std::vector<uint8_t> request(56 + 3 * 33, 0);  // no zip held: every zip differs
    const size_t per_request = options.zips.size();
    const size_t most = per_request * devserver::LoginServer::kMaxConfigRequests;
    struct Case {
        const char* name;
        bool reads_each_answer;
    };
    for (const Case& c : {Case{"asks without reading", false}, Case{"reads each answer and asks again", true}}) {
        SCOPED_TRACE(c.name);
        devserver::LoginServer server(options);
        ASSERT_TRUE(server.start()) << server.error();
        PacketClient client;
        ASSERT_TRUE(client.connect(server.port()));
        constexpr size_t kRequests = 1000;
        if (c.reads_each_answer) {
            size_t answered = 0;
            Packet done;
            for (size_t i = 0; i < kRequests; ++i) {
                if (!client.send(9000, 9001, request) || !client.next_of(9000, 9104, done, kWaitMs)) break;
                ++answered;
            }
            EXPECT_EQ(answered, static_cast<size_t>(devserver::LoginServer::kMaxConfigRequests));
        } else {
            client.send_many(9000, 9001, request, kRequests);
        }
        EXPECT_TRUE(client.ended_by_server(kWaitMs));
        EXPECT_LE(server.zips_sent(), most);
        EXPECT_EQ(server.peer().stats().queued_bytes, 0u);
        // A fresh connection is served its zips.
        PacketClient fresh;
        ASSERT_TRUE(fresh.connect(server.port()));
        Packet done;
        EXPECT_TRUE(fresh.send(9000, 9001, request) && fresh.next_of(9000, 9104, done, kWaitMs));
    }
}

}  // namespace
