// Shared fixture of the notice and mail popup and the official-account
// popup tests: the widget-kit scene (virtual clock, sample package 7000, a
// main layer), a fresh settings database, the web-data service's notice and
// mail lists set per case, a local web server for the claim, delete and
// rule requests, and readers of what the popups show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "engine/clock.h"
#include "engine/http_client.h"
#include "engine/ui/ui_testing.h"
#include "engine/value.h"
#include "kit/http_test_server.h"
#include "kit/popup_fixture.h"
#include "ui/kit/UIHinting.h"
#include "ui_kit/kit_fixture.h"
#include "web/class_global_web_data.h"

namespace notice_test {

using strings = std::vector<std::string>;

constexpr uint32_t kUser = 10001;

// Records the texts of some bus messages, "NAME" or "NAME|text".
class bus_log : public engine::Ref {
public:
    explicit bus_log(std::vector<const char*> names) : names_(std::move(names)) {
        for (const char* name : names_) {
            get_share_game_observer()->insert_listener(this, &bus_log::on_message, name);
        }
    }
    ~bus_log() override {
        for (const char* name : names_) get_share_game_observer()->delete_listener(this, name);
    }
    void on_message(engine::Ref* object) {
        // The bus does not say which name delivered; each log listens to one.
        auto* text = dynamic_cast<engine::String*>(object);
        texts.push_back(text != nullptr ? text->getString() : "(none)");
    }
    strings texts;

private:
    std::vector<const char*> names_;
};

inline struct_notice_data notice(int id, const std::string& title, const std::string& action = "",
                                 const std::string& button = "我知道了") {
    struct_notice_data n;
    n.id = id;
    n.title = title;
    n.content = "内容" + title;
    n.create_time = "2026-12-01";
    n.btn_action = action;
    n.btn_name = button;
    return n;
}

inline struct_mail_data mail(int id, std::vector<struct_item_count> props = {},
                             std::vector<struct_item_count> statuses = {}, int status = 0) {
    struct_mail_data m;
    m.mailid = id;
    m.title = "邮件" + std::to_string(id);
    m.message = "正文" + std::to_string(id);
    m.logtime = "2026-12-02";
    m.status = status;
    m.prop_award = std::move(props);
    m.status_award = std::move(statuses);
    return m;
}

class NoticeTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(http_.started()) << http_.error();
        g()->open_database(writable() + "database.db");
        g()->self_user_data = struct_global_user_data();
        g()->self_user_data.user_id = kUser;
        g()->url_map.clear();
        g()->prop_map.clear();
        g()->set_server_time(static_cast<int32_t>(engine::Clock::instance().epochSeconds()));
        w()->logout();
        w()->check_user(kUser);
        drain_bus();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
    }
    void TearDown() override {
        http_.stop();
        testkit::frames_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, 2000);
        drain_bus();
        w()->logout();
        g()->url_map.clear();
        g()->prop_map.clear();
        g()->self_user_data = struct_global_user_data();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }
    static class_global_web_data* w() { return get_share_global_web_data(); }

    static void drain_bus() {
        for (int i = 0; i < 100 && get_share_game_observer()->pending_count() > 0; ++i) {
            get_share_game_observer()->update();
        }
    }

    void set_url(int id, const std::string& path_and_query) { g()->url_map[id] = http_.url(path_and_query); }

    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    static strings toasts() { return testkit::toasts(); }

    // The stored seen notices of the user.
    static std::string seen_setting() { return g()->get_config_value("notices_10001", "(none)"); }

    testkit::HttpTestServer http_;
};

}  // namespace notice_test
