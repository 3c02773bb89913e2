// The login server checks passwords on threads of their own: many clients
// logging in at once each get their own record, a wrong password among them
// is still refused, and a password changed meanwhile counts as changed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "login_server.h"
#include "net/class_game_lobby_commands.h"
#include "packet_test_client.h"

namespace servertest {
namespace {

constexpr int kWaitMs = 10000;
constexpr size_t kLoginBody = 154;
constexpr size_t kNameAt = 56;
constexpr size_t kPasswordAt = 88;
constexpr size_t kRecordUserAt = 4;

std::vector<uint8_t> account_login(const std::string& name, const std::string& password) {
    std::vector<uint8_t> body(kLoginBody, 0);
    put_text(body, kNameAt, name);
    put_text(body, kPasswordAt, password);
    return body;
}

// The user id of the record the login got; 0 for a refusal, -1 for nothing.
int64_t log_in(uint16_t port, const std::string& name, const std::string& password) {
    PacketClient client;
    if (!client.connect(port) ||
        !client.send(login_commands::kMain, login_commands::kSubAccount, account_login(name, password))) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    Packet p;
    while (std::chrono::steady_clock::now() < deadline) {
        if (!client.next(p, kWaitMs)) return -1;
        if (p.main != login_commands::kMain) continue;
        if (p.sub == login_commands::kSubLogonRecord) return u32_at(p.body, kRecordUserAt);
        if (p.sub == login_commands::kSubLogonFailure) return 0;
    }
    return -1;
}

TEST(LoginVerifiers, ClientsLoggingInAtOnceEachGetTheirOwnAnswer) {
    constexpr int kClients = 16;
    devserver::LoginServerOptions options;
    options.port = 0;
    for (int i = 0; i < kClients; ++i) {
        options.accounts.push_back(devserver::LoginServer::make_account(
            "player" + std::to_string(i), "pass" + std::to_string(i), 20000 + i, "p" + std::to_string(i)));
    }
    devserver::LoginServer server(options);
    ASSERT_TRUE(server.start()) << server.error();
    std::vector<int64_t> got(kClients, -1);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            // Every fourth client gives a wrong password.
            const std::string password = "pass" + std::to_string(i) + (i % 4 == 3 ? "x" : "");
            got[i] = log_in(server.port(), "player" + std::to_string(i), password);
        });
    }
    for (std::thread& t : clients) t.join();
    for (int i = 0; i < kClients; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i], i % 4 == 3 ? 0 : 20000 + i);
    }
    ASSERT_TRUE(server.set_password(20001, "newpass1"));
    EXPECT_EQ(log_in(server.port(), "player1", "pass1"), 0);
    EXPECT_EQ(log_in(server.port(), "player1", "newpass1"), 20001);
    server.stop();
}

}  // namespace
}  // namespace servertest
