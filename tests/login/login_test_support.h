// Helpers of the login tests: a fresh writable folder with its own database,
// the virtual clock, the bundled login server on an ephemeral loopback port
// as the client's built-in host, a recording caller and bounded pumping of
// the periodic driver.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/clock.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "jni/bridge_test_support.h"
#include "kit/files.h"
#include "kit/java_host.h"
#include "kit/polling.h"
#include "login_server.h"
#include "net/class_game_lobby.h"
#include "net/class_logon_callback.h"

namespace logintest {

struct Result {
    int kind = 0;
    int code = 0;
    std::string text;
};

struct Progress {
    int kind = 0;
    int percent = 0;
    std::string text;
};

class Recorder : public class_logon_callback {
public:
    void on_logon_result(int kind, int code, std::string text) override {
        results.push_back({kind, code, text});
        if (on_result) on_result(kind, code);
    }
    void on_logon_progress(int kind, int percent, std::string text) override {
        progress.push_back({kind, percent, text});
    }
    std::vector<int> percents() const {
        std::vector<int> out;
        for (const auto& p : progress) out.push_back(p.percent);
        return out;
    }

    std::vector<Result> results;
    std::vector<Progress> progress;
    std::function<void(int kind, int code)> on_result;
};

using testkit::read_file;

inline std::string text_of(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A small zip of one entry, built with the server's own zip writer.
inline std::vector<uint8_t> make_zip(const std::string& name, const std::string& content) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(devserver::LoginServer::zip_entries({{name, content}}, out, error)) << error;
    return out;
}

inline const char* kBuildParameters =
    "<?xml version=\"1.0\"?><configs>"
    "<config name=\"gameid\" value=\"107\"/><config name=\"keyword\" value=\"abc\"/>"
    "<config name=\"version\" value=\"120\"/><config name=\"channelid\" value=\"3\"/>"
    "<config name=\"packageid\" value=\"5\"/><config name=\"wechat_appid\" value=\"wx-app-1\"/>"
    "<config name=\"channel_app_id\" value=\"ch-app-9\"/></configs>";

// The device the desktop Java host reports in these tests: a 32-character id
// (its field holds it whole) and a 32-byte name (sent as its first 31 bytes).
inline const std::string kHostDeviceId = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
inline const std::string kHostDeviceName = "牌友的手机-0123456789abcdef";

// Starts the program's Java VM with the desktop host once and scripts its
// device id and name before anything asks (the device name is asked once per
// process). ThreadSanitizer cannot run the VM: there the tests run without a
// host, and the requests carry the values for a host that gives none.
inline bool java_host_running() {
    static const bool running = [] {
        if (!testkit::java_host_running()) return false;
        bridge_test::sandbox_set("get_device_id", "returns", kHostDeviceId);
        bridge_test::sandbox_set("get_device_name", "returns", kHostDeviceName);
        return true;
    }();
    return running;
}

// What the requests carry: the host's values, or those without a host.
inline std::string expected_device_id() { return java_host_running() ? kHostDeviceId : std::string(); }
inline std::string expected_device_name() {
    return java_host_running() ? kHostDeviceName.substr(0, 31) : std::string("undefine");
}

// A test with its own writable folder and database, the virtual clock, and a
// login server that the client reaches as its built-in host.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        java_host_running();
        folder_ = testkit::make_temp_folder("hall-login");
        ASSERT_FALSE(folder_.empty());
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        engine::Clock::instance().setVirtual();
        g()->open_database(folder_ + "database.db");
        ASSERT_TRUE(g()->load_build_parameters(kBuildParameters));
    }
    void TearDown() override {
        lobby()->stop();
        class_game_lobby::set_login_hosts("", 0);
        if (server_) server_->stop();
        engine::FileLog::stop();
        engine::Clock::instance().setReal();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }
    static class_game_lobby* lobby() { return get_share_game_lobby(); }

    // The sample accounts of the bundled server's data folder.
    static std::vector<devserver::LoginAccount> sample_accounts() {
        std::vector<devserver::LoginAccount> accounts;
        std::string error;
        EXPECT_TRUE(devserver::LoginServer::load_accounts(std::string(HALL_SOURCE_DIR) + "/devserver/data/accounts.json",
                                                          accounts, error))
            << error;
        return accounts;
    }

    // Starts a login server with these options and points the client's
    // built-in host list at it.
    devserver::LoginServer& start_server(devserver::LoginServerOptions options) {
        options.keepalive_interval_ms = 0;
        server_ = std::make_unique<devserver::LoginServer>(std::move(options));
        EXPECT_TRUE(server_->start()) << server_->error();
        class_game_lobby::set_login_hosts("127.0.0.1", server_->port());
        return *server_;
    }

    bool wait_result(const Recorder& r, size_t count = 1) {
        return testkit::ticks_until([&] { return r.results.size() >= count; });
    }

    std::string folder_;
    std::unique_ptr<devserver::LoginServer> server_;
};

}  // namespace logintest
