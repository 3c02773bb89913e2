// Shared fixture of the prize-exchange popup tests: the widget-kit scene
// (virtual clock, sample packages 7000 and 5000, a main layer) in the lobby,
// every feature on, a scripted web server on a free loopback port for the
// prize (114), contact (92), contact store (91) and redemption (25)
// requests, and small helpers to tap and type.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "core/web_api.h"
#include "engine/http_client.h"
#include "engine/ui/ui_testing.h"
#include "features/activity/UILottery.h"
#include "kit/http_test_server.h"
#include "kit/polling.h"
#include "kit/popup_fixture.h"
#include "kit/shown_views.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui_kit/kit_fixture.h"
#include "web/struct_exchange_data.h"

namespace prize_test {

using engine::Size;
using engine::Vec2;

// The four paths are also the keys by which the server's replies, hit counts and recorded requests
// are looked up. They hold no query, so hits(kAddressPath) counts contact requests whatever their
// parameters were.
constexpr const char kPrizePath[] = "/prize";
constexpr const char kAddressPath[] = "/address";
constexpr const char kChangePath[] = "/change";
constexpr const char kRedeemPath[] = "/redeem";

// The name follows from the id, so prize(7, ...) is called "奖品7". The cost maps a prop id to the
// amount needed, as in {{2, 5}, {1002, 30}}; an empty map makes a prize that costs nothing.
inline struct_exchange_data prize(int id, int show_type, int left_num, std::map<int, int> cost) {
    struct_exchange_data x;
    x.id = id;
    x.show_type = show_type;
    x.logo = 1202;
    x.left_num = left_num;
    x.name = "奖品" + std::to_string(id);
    x.desc = "说明";
    x.cost_config = std::move(cost);
    return x;
}

// A contact reply with the texts URL-encoded by the caller.
inline std::string contact_reply(const std::string& nickname, const std::string& phone, const std::string& address) {
    // The texts are pasted into the JSON as they are, so a quote or a backslash in one would break
    // the body. An empty text still leaves its key in the reply.
    return R"({"rescode":1,"resmsg":"","resdata":{"nickname":")" + nickname + R"(","phone":")" + phone +
           R"(","address":")" + address + R"("}})";
}

class PrizeTest : public kit_test::KitTest {
protected:
    static constexpr uint32_t kAll = 0xFFFFFFFF;

    void SetUp() override {
        KitTest::SetUp();
        testkit::install_sample_packages(folder_, {"5000"});
        g()->set_local_module();
        g()->set_server_words(kAll, kAll, kAll, kAll);
        g()->set_curr_scene(UILottery::kLobbySceneId);
        g()->prop_map.clear();
        struct_prop_describe ticket;
        ticket.id = 1002;
        ticket.name = "奖券";
        // Assigning replaces the whole map, so nothing described by an earlier test stays.
        g()->prop_describes = {{1002, ticket}};
        g()->self_user_data = struct_global_user_data();
        g()->self_user_data.user_id = 10002;
        server_ = std::make_unique<testkit::HttpTestServer>();
        // The URLs below need the port of a running server. A failed assertion here leaves SetUp
        // and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(server_->started()) << server_->error();
        // The names in braces are filled in for each request: prize 77 for user 10002 arrives as
        // exchangeid=77&userid=10002.
        g()->url_map[web_api::kExchangePrize] = server_->url(kPrizePath) + "?exchangeid={EXCHANGEID}&userid={USERID}";
        g()->url_map[web_api::kAddressQuery] = server_->url(kAddressPath) + "?userid={USERID}";
        g()->url_map[web_api::kAddressChange] =
            server_->url(kChangePath) + "?nickname={NICKNAME}&phone={PHONE}&address={ADDRESS}";
        g()->url_map[web_api::kExchangeRedeem] =
            server_->url(kRedeemPath) + "?exchangeid={EXCHANGEID}&showtype={SHOWTYPE}";
        UIHinting::clear_shown();
        shown_views::clear();
    }
    void TearDown() override {
        // The server stops before the settle, so requests still open can end while the global data
        // their callbacks may read is still filled.
        if (server_) server_->stop();
        testkit::settle();
        g()->url_map.clear();
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->self_user_data = struct_global_user_data();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    // Sets the count rather than adding to it: hold(2, 5) and then hold(2, 4) leaves 4.
    void hold(int prop, int64_t count) { g()->prop_map[static_cast<uint32_t>(prop)] = {static_cast<uint32_t>(prop), count, 0, 0}; }

    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    // Taps the edit box and types the text into it (replacing what it held).
    static void type_into(UIEditBox* box, const std::string& text) {
        box->setText("");
        // A failed assertion returns from this helper only; the calling test goes on unless it
        // checks for a fatal failure itself.
        ASSERT_TRUE(engine::testing::tapWidget(box->get_input_box()));
        ASSERT_TRUE(engine::testing::typeText(text));
        advance(0.05);
    }
    static std::vector<std::string> toasts() { return testkit::toasts(); }
    size_t hits(const char* path) const { return server_->hits(path); }

    std::unique_ptr<testkit::HttpTestServer> server_;
};

}  // namespace prize_test
