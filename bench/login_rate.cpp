// Logins per second of the bundled login server with 1, 4 and 16 clients
// logging in over and over on loopback, beside the password digest alone on
// one core in the same run: the server checks passwords on a thread per
// core, so the rate should grow with the clients up to the cores.
//
// A plain program (each figure is a rate over a fixed time, not a Google
// Benchmark loop): bench_login_rate [seconds per figure, default 2].
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "login_server.h"
#include "net/class_game_lobby_commands.h"
#include "../tests/server_programs/packet_test_client.h"

namespace {

constexpr size_t kLoginBody = 154;
constexpr size_t kNameAt = 56;
constexpr size_t kPasswordAt = 88;
constexpr int kWaitMs = 10000;

using Clock = std::chrono::steady_clock;

bool log_in(uint16_t port, const std::string& name, const std::string& password) {
    servertest::PacketClient client;
    std::vector<uint8_t> body(kLoginBody, 0);
    servertest::put_text(body, kNameAt, name);
    servertest::put_text(body, kPasswordAt, password);
    if (!client.connect(port) || !client.send(login_commands::kMain, login_commands::kSubAccount, body)) return false;
    servertest::Packet p;
    return client.next_of(login_commands::kMain, login_commands::kSubLogonRecord, p, kWaitMs);
}

double digests_per_second(double seconds) {
    const devserver::LoginAccount account = devserver::LoginServer::make_account("bench", "secret", 1, "bench");
    size_t count = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (!devserver::LoginServer::check_password(account, "secret")) std::abort();
        ++count;
    }
    return count / seconds;
}

double logins_per_second(uint16_t port, int clients, double seconds) {
    std::atomic<size_t> done{0};
    std::atomic<bool> failed{false};
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, i] {
            const std::string name = "player" + std::to_string(i);
            while (Clock::now() < end) {
                if (!log_in(port, name, "pass" + std::to_string(i))) {
                    failed = true;
                    return;
                }
                ++done;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    if (failed) std::fprintf(stderr, "a login failed\n");
    return done / seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    constexpr int kMostClients = 16;
    devserver::LoginServerOptions options;
    options.port = 0;
    options.limits.packets_per_second = 0;
    for (int i = 0; i < kMostClients; ++i) {
        options.accounts.push_back(devserver::LoginServer::make_account(
            "player" + std::to_string(i), "pass" + std::to_string(i), 30000 + i, "p" + std::to_string(i)));
    }
    devserver::LoginServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "login server: %s\n", server.error().c_str());
        return 1;
    }
    const double reference = digests_per_second(seconds);
    std::printf("password digest alone, one core: %.0f/s (%u cores)\n", reference,
                std::thread::hardware_concurrency());
    for (int clients : {1, 4, 16}) {
        const double rate = logins_per_second(server.port(), clients, seconds);
        std::printf("%2d clients: %.0f logins/s, ratio to one core's digests = %.2f\n", clients, rate,
                    rate / reference);
    }
    server.stop();
    return 0;
}
