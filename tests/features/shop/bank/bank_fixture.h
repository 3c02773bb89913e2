// Shared fixture of the bank and month-card tests: the widget-kit scene
// (virtual clock, sample package 7000, a main layer), the bundled web
// server on a free loopback port with the sample data, the sample
// configuration's URL templates pointed at it, and one user of the tests.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/class_global_data.h"
#include "engine/http_client.h"
#include "engine/ui/ui_testing.h"
#include "kit/sample_web_server.h"
#include "kit/shown_views.h"
#include "kit/web_session.h"
#include "ui/kit/UIHinting.h"
#include "ui_kit/kit_fixture.h"
#include "web_server.h"
#include "web_server_state.h"

namespace bank_test {

inline constexpr uint32_t kUser = 10002;
inline constexpr char kQueryPath[] = "/mobile/bankquery.php";
inline constexpr char kMovePath[] = "/mobile/bankaccess.php";

inline Json::Value props_document(long long pocket, long long bank) {
    Json::Value doc(Json::objectValue);
    doc["rescode"] = 1;
    doc["resmsg"] = "";
    for (const auto& [id, value] : {std::pair<int, long long>{1, pocket}, {8, bank}}) {
        Json::Value p(Json::objectValue);
        p["propid"] = id;
        p["value"] = Json::Int64(value);
        p["starttime"] = 0;
        p["endtime"] = 0;
        doc["resdata"]["lists"].append(p);
    }
    return doc;
}

class BankFixture : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        std::string error;
        server_ = testkit::start_sample_web_server(error);
        ASSERT_NE(server_, nullptr) << error;
        ASSERT_TRUE(testkit::point_sample_urls_at(*server_, error)) << error;
        g()->self_user_data = struct_global_user_data();
        g()->self_user_data.user_id = kUser;
        g()->self_user_data.session = "s3cr3t";
        // The user's routes answer under its login session.
        testkit::open_web_session(*server_, kUser, "s3cr3t");
        // The own values the bank sets: the pocket and the bank.
        g()->prop_map.clear();
        g()->prop_map[1] = struct_prop_info{1, 0, 0, 0};
        g()->prop_map[8] = struct_prop_info{8, 0, 0, 0};
        UIHinting::clear_shown();
        shown_views::clear();
    }
    void TearDown() override {
        server_->clear_faults();
        pump_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; });
        server_->stop();
        g()->url_map.clear();
        g()->self_user_data = struct_global_user_data();
        g()->prop_map.clear();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    static bool pump_until(const std::function<bool()>& done, int timeout_ms = 8000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static bool settle() {
        const bool done =
            pump_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; });
        advance(0.3);
        return done;
    }
    static bool tap(engine::ui::Widget* widget) {
        const bool hit = engine::testing::tapWidget(widget);
        advance(0.05);
        return hit;
    }
    static std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : UIHinting::shown()) out.push_back(c.text);
        return out;
    }

    // The user's balances and limit at the server (a limit of 0: none).
    void set_account(long long pocket, long long bank, long long limit) {
        server_->state().set_document(kUser, "userprops", props_document(pocket, bank));
        Json::Value doc(Json::objectValue);
        if (limit > 0) doc["size"] = Json::Int64(limit);
        server_->state().set_document(kUser, "bank", doc);
    }
    long long server_prop(int id) {
        return server_->state().edit_user(kUser, [id](devserver::WebUserEdit& e) {
            return Json::Value(Json::Int64(e.prop(id)));
        }).asInt64();
    }
    std::unique_ptr<devserver::WebServer> server_;
};

}  // namespace bank_test
