// The room server program run on its own, apart from the login server that
// issues the tokens: it seats the users of its accounts and refuses any
// other logon, whatever token it carries, as a user it does not know; given
// a state folder, it checks the tokens a login server keeps there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "account_state.h"
#include "kit/temp_folder.h"
#include "login_server.h"
#include "packet_test_client.h"

extern char** environ;

namespace {

using servertest::Packet;
using servertest::PacketClient;

constexpr int kWaitMs = 10000;

// The program on an ephemeral port, stopped (SIGTERM) when the object goes.
class RoomProgram {
public:
    ~RoomProgram() { stop(); }

    // Starts it (with --state folder when one is named) and reads the port
    // from its output; 0 when that fails.
    uint16_t start(const std::string& state_folder = std::string()) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string data = std::string(HALL_SOURCE_DIR) + "/devserver/data";
        std::vector<std::string> words = {HALL_ROOM_SERVER_PROGRAM, "--data", data, "--port", "0", "--seconds", "120"};
        if (!state_folder.empty()) words.insert(words.end(), {"--state", state_folder});
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, HALL_ROOM_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(out[0]);
            return 0;
        }
        out_ = out[0];
        return read_port();
    }
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (out_ >= 0) ::close(out_);
        out_ = -1;
    }

private:
    uint16_t read_port() {
        const std::string mark = "listening on 127.0.0.1:";
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const size_t at = text.find(mark);
            if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
                return static_cast<uint16_t>(std::stoi(text.substr(at + mark.size())));
            }
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char chunk[256];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return 0;
            text.append(chunk, static_cast<size_t>(n));
        }
        return 0;
    }

    pid_t pid_ = -1;
    int out_ = -1;
};

// The room logon: user id at 8, the password digest at 12, the token at 45.
std::vector<uint8_t> logon(uint32_t user_id, const std::string& token) {
    std::vector<uint8_t> b(100, 0);
    servertest::put_u32(b, 8, user_id);
    servertest::put_text(b, 12, "0123456789abcdef0123456789abcdef");
    servertest::put_text(b, 45, token);
    servertest::put_u32(b, 80, 2);
    return b;
}

TEST(RoomProgram, RefusesAUserItDoesNotKnowWhateverTheToken) {
    RoomProgram program;
    const uint16_t port = program.start();
    ASSERT_NE(port, 0) << "the program did not start";

    struct Case {
        const char* name;
        uint32_t user_id;
        std::string token;
    };
    for (const Case& c : {Case{"unknown user, forged token", 424242, "forged"},
                          Case{"unknown user, no token", 900000, ""}}) {
        SCOPED_TRACE(c.name);
        PacketClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.send(1, 4, logon(c.user_id, c.token)));
        Packet reply;
        ASSERT_TRUE(client.next(reply, kWaitMs));
        EXPECT_EQ(reply.main, 1);
        ASSERT_EQ(reply.sub, 101) << "the logon was not refused";
        ASSERT_GE(reply.body.size(), 4u);
        EXPECT_EQ(servertest::u32_at(reply.body, 0), 3u);
        // "用户信息不存在" in GBK, zero-terminated.
        const std::vector<uint8_t> text = {0xD3, 0xC3, 0xBB, 0xA7, 0xD0, 0xC5, 0xCF, 0xA2,
                                           0xB2, 0xBB, 0xB4, 0xE6, 0xD4, 0xDA, 0x00};
        EXPECT_EQ(std::vector<uint8_t>(reply.body.begin() + 4, reply.body.end()), text);
    }

    // A user of the sample accounts is seated.
    PacketClient known;
    ASSERT_TRUE(known.connect(port));
    ASSERT_TRUE(known.send(1, 4, logon(10001, "any")));
    Packet accepted;
    ASSERT_TRUE(known.next(accepted, kWaitMs));
    EXPECT_EQ(accepted.main, 1);
    EXPECT_EQ(accepted.sub, 100);
    program.stop();
}

// Given the state folder of a login server of another process (here, this
// test's own account state kept there), the program checks the logons
// against the sessions that server keeps in the folder's sample store.
TEST(RoomProgram, WithAStateFolderItChecksTheSessionsKeptThere) {
    testkit::temp_folder folder("hall-room-state");
    ASSERT_FALSE(folder.path().empty());
    std::vector<devserver::LoginAccount> accounts;
    std::string error;
    ASSERT_TRUE(devserver::LoginServer::load_accounts(std::string(HALL_SOURCE_DIR) + "/devserver/data/accounts.json",
                                                      accounts, error))
        << error;
    devserver::AccountState login_state(accounts);
    std::string note;
    ASSERT_TRUE(login_state.keep_in(folder.path() + devserver::AccountState::kFileName, note)) << note;
    login_state.open_session(10001, "token-of-the-login");

    RoomProgram program;
    const uint16_t port = program.start(folder.path());
    ASSERT_NE(port, 0) << "the program did not start";
    struct Case {
        const char* name;
        std::string token;
        int sub;  // 100 seated, 101 refused
    };
    for (const Case& c : {Case{"another token", "forged", 101}, Case{"the login's token", "token-of-the-login", 100}}) {
        SCOPED_TRACE(c.name);
        PacketClient client;
        ASSERT_TRUE(client.connect(port));
        ASSERT_TRUE(client.send(1, 4, logon(10001, c.token)));
        Packet reply;
        ASSERT_TRUE(client.next(reply, kWaitMs));
        EXPECT_EQ(reply.main, 1);
        EXPECT_EQ(reply.sub, c.sub);
    }
    program.stop();
}

}  // namespace
