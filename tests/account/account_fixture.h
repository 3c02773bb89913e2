// Shared fixture of the account popup tests: the widget-kit scene (virtual
// clock, sample package 7000, a main layer), a fresh settings database, a
// local web server whose routes the tests script per case, the URL templates
// of the popups pointing at it, recording listeners, and finders for what
// the popups leave on screen.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/bus_listening.h"
#include "engine/http_client.h"
#include "engine/main_queue.h"
#include "engine/render_texture.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/scene_shot.h"
#include "scenes/logon/class_logon_popup_callbacks.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui_kit/kit_fixture.h"

namespace account_test {

// Counts the bus's "MSG_UPDATE_SELF_DATA" messages (the own user's data
// changed) while it lives.
class SelfDataRecorder : public engine::Ref {
public:
    SelfDataRecorder() { listening_.listen("MSG_UPDATE_SELF_DATA", &SelfDataRecorder::on_self); }
    void on_self(engine::Ref*) { ++count; }
    int count = 0;

private:
    bus_listening listening_{this};
};

using engine::Size;
using engine::Vec2;

struct logon_listener : class_uilogon_callback {
    struct call {
        std::string account, password;
    };
    std::vector<call> calls;
    void on_uilogon_result(std::string account, std::string password) override {
        calls.push_back({account, password});
    }
};

struct phone_listener : class_uiphone_callback {
    struct call {
        int kind;
        std::string phone, code, extra;
    };
    std::vector<call> calls;
    void on_uiphone_result(int kind, std::string phone, std::string code, std::string extra) override {
        calls.push_back({kind, phone, code, extra});
    }
};

struct result_listener : class_agreement_callback, class_permissions_callback {
    std::vector<int> results;
    bool visible_at_call = true;
    engine::ui::Widget* watched = nullptr;
    void note(int r) {
        results.push_back(r);
        if (watched != nullptr) visible_at_call = watched->isTouchEnabled();
    }
    void on_agreement_result(int r) override { note(r); }
    void on_permissions_result(int r) override { note(r); }
};

class AccountTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(http_.started()) << http_.error();
        g()->open_database(writable() + "database.db");
        g()->self_user_data = struct_global_user_data();
        g()->url_map.clear();
        UIHinting::clear_shown();
    }
    void TearDown() override {
        http_.stop();
        // Replies still in flight are dropped before the scene goes.
        testkit::frames_until([] { return engine::network::HttpClient::getInstance()->pendingCount() == 0; }, 2000);
        g()->url_map.clear();
        g()->self_user_data = struct_global_user_data();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    // A URL template on the local server.
    void set_url(int id, const std::string& path_and_query) { g()->url_map[id] = http_.url(path_and_query); }


    static std::vector<std::string> toasts() { return testkit::toasts(); }
    static std::string last_toast() { return testkit::last_toast(); }

    static void type_into(UIEditBox* box, const std::string& text) { box->setText(text.c_str()); }
    static std::string text_of(UIEditBox* box) { return box->getText() != nullptr ? box->getText() : ""; }

    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }

    // The newest message box still open on the main layer.
    UIMessageBox* top_message_box() {
        UIMessageBox* found = nullptr;
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            for (engine::Node* child : node->getChildren()) {
                auto* box = dynamic_cast<UIMessageBox*>(child);
                if (box != nullptr && box->isTouchEnabled()) found = box;
                walk(child);
            }
        };
        walk(root_);
        return found;
    }

    // Saves a picture of the screen under build/tests/account/shots/.
    void save_shot(const std::string& name) {
        EXPECT_FALSE(testkit::save_scene_shot(scene_, "tests/account/shots", name).empty()) << name;
    }

    testkit::HttpTestServer http_;
};

}  // namespace account_test
