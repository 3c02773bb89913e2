// Helpers of the web tests: a fresh writable folder, the virtual clock, a
// fresh download service per test, the bundled web server on free loopback
// ports, recording callback targets and bounded pumping of the driver.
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
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "kit/files.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "web/class_game_download.h"
#include "web/class_game_update.h"
#include "web_server.h"

namespace webtest {

using testkit::read_file;
using testkit::write_file;

inline bool exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Records what the download service hands to its callbacks.
class Recorder : public engine::Ref {
public:
    struct Call {
        int code = 0;
        struct_download_unit down;
        struct_uploader_unit up;
    };
    void on_download(int code, void* unit) {
        results.push_back({code, *static_cast<struct_download_unit*>(unit), {}});
        if (then) then(code);
    }
    void on_download_progress(int, void* unit) { progress.push_back({0, *static_cast<struct_download_unit*>(unit), {}}); }
    void on_upload(int code, void* unit) { results.push_back({code, {}, *static_cast<struct_uploader_unit*>(unit)}); }
    void on_upload_progress(int, void* unit) { progress.push_back({0, {}, *static_cast<struct_uploader_unit*>(unit)}); }

    static SEL_DownloadCallFunc download() { return static_cast<SEL_DownloadCallFunc>(&Recorder::on_download); }
    static SEL_DownloadCallFunc download_progress() {
        return static_cast<SEL_DownloadCallFunc>(&Recorder::on_download_progress);
    }
    static SEL_DownloadCallFunc upload() { return static_cast<SEL_DownloadCallFunc>(&Recorder::on_upload); }
    static SEL_DownloadCallFunc upload_progress() {
        return static_cast<SEL_DownloadCallFunc>(&Recorder::on_upload_progress);
    }

    std::vector<Call> results;
    std::vector<Call> progress;
    std::function<void(int)> then;
};

// Records what the updater hands to its callbacks.
class UpdateRecorder : public engine::Ref {
public:
    void on_result(int code, void* user) {
        codes.push_back(code);
        users.push_back(user);
        if (then) then(code);
    }
    void on_progress(int done, int total) {
        progress.emplace_back(done, total);
        if (on_progress_then) on_progress_then(done, total);
    }
    static SEL_DownloadCallFunc result() { return static_cast<SEL_DownloadCallFunc>(&UpdateRecorder::on_result); }
    static SEL_UpdateProgressFunc progress_fn() {
        return static_cast<SEL_UpdateProgressFunc>(&UpdateRecorder::on_progress);
    }
    std::vector<int> codes;
    std::vector<void*> users;
    std::vector<std::pair<int, int>> progress;
    std::function<void(int)> then;
    std::function<void(int, int)> on_progress_then;
};

// A test with its own writable folder and file log, a fresh download
// service, and a web server (packages over HTTP, HTTPS when asked) on free
// ports.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testkit::make_temp_folder("hall-web-test");
        ASSERT_FALSE(folder_.empty());
        engine::FileUtils::getInstance()->setWritablePath(folder_);
        engine::Clock::instance().setVirtual();
        g()->url_map.clear();
        ASSERT_TRUE(engine::FileLog::start(folder_ + "testlog", "test.log"));
        engine::network::HttpClient::getInstance()->setSslCaFilename("");
    }
    void TearDown() override {
        // Every job ends (stalls end with the server), then the service goes,
        // so the next test builds one on its own folder.
        server_.stop();
        EXPECT_TRUE(testkit::ticks_until([] { return get_share_game_download()->is_idle(); }, 20000));
        get_share_game_download()->destroy();
        engine::network::HttpClient::getInstance()->setSslCaFilename("");
        engine::FileLog::stop();
        engine::Clock::instance().setReal();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    static class_global_data* g() { return get_share_global_data(); }
    static class_game_download* service() { return get_share_game_download(); }

    static constexpr uint32_t kUploadUser = 10001;
    static constexpr const char* kUploadSession = "upload-session";
    // The package listener alone (HTTPS beside it when asked), without sample
    // data: the tests add their packages; the URL map stays the test's.
    static testkit::sample_web_setup package_server_setup() {
        testkit::sample_web_setup setup;
        setup.server = devserver::WebServerOptions();
        setup.server.api_port = -1;
        setup.server.package_port = 0;
        setup.server.https_port = -1;
        setup.server.keep_alive_requests = 1;
        setup.point_urls = false;
        return setup;
    }
    devserver::WebServer& start_server(int https_port = -1) {
        testkit::sample_web_setup setup = package_server_setup();
        setup.server.https_port = https_port;
        std::string error;
        EXPECT_TRUE(server_.start(setup, error)) << error;
        // Uploads go up below "/upload/<session>/": kUploadSession is one.
        server_.open_session(kUploadUser, kUploadSession);
        return *server_;
    }

    // Waits without ticking (nothing is delivered meanwhile).
    static bool wait_until(const std::function<bool()>& done, int timeout_ms = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Lines of the file log that contain text.
    int log_lines(const std::string& text) const {
        engine::FileLog::flush();
        const std::string log = read_file(engine::FileLog::currentPath());
        int n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }

    std::string folder_;
    testkit::sample_web server_;
};

}  // namespace webtest
