// Shared fixture of the bank and month-card tests: the widget-kit scene
// (virtual clock, sample package 7000, a main layer), the popup tests'
// bundled web server (testkit::sample_web: the sample data on a free
// loopback port, the configuration's URL templates pointed at it), and one
// user of the tests logged in on it.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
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
        ASSERT_TRUE(web_.start(error)) << error;
        g()->self_user_data = struct_global_user_data();
        // The user's routes answer under its login session.
        web_.log_in(kUser, "s3cr3t");
        // The own values the bank sets: the pocket and the bank.
        g()->prop_map.clear();
        g()->prop_map[1] = struct_prop_info{1, 0, 0, 0};
        g()->prop_map[8] = struct_prop_info{8, 0, 0, 0};
        UIHinting::clear_shown();
        shown_views::clear();
    }
    void TearDown() override {
        if (web_.running()) web_->clear_faults();
        testkit::settle();
        web_.stop();
        g()->self_user_data = struct_global_user_data();
        g()->prop_map.clear();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    static bool settle() { return testkit::settle(); }
    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    static std::vector<std::string> toasts() { return testkit::toasts(); }

    // The user's balances and limit at the server (a limit of 0: none).
    void set_account(long long pocket, long long bank, long long limit) {
        web_->state().set_document(kUser, "userprops", props_document(pocket, bank));
        Json::Value doc(Json::objectValue);
        if (limit > 0) doc["size"] = Json::Int64(limit);
        web_->state().set_document(kUser, "bank", doc);
    }
    long long server_prop(int id) {
        return web_->state().edit_user(kUser, [id](devserver::WebUserEdit& e) {
            return Json::Value(Json::Int64(e.prop(id)));
        }).asInt64();
    }
    testkit::sample_web web_;
};

}  // namespace bank_test
