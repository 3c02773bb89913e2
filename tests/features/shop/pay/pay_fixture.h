// Shared fixture of the payment tests: the widget-kit scene (virtual clock,
// sample package 7000, a main layer), a fresh settings database, the popup
// tests' bundled web server (testkit::sample_web: the sample data on a free
// loopback port, the configuration's URL templates pointed at it) with the
// user logged in on it, a small product list, the feature words of each
// case, and a recorder of the payment messages.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "engine/director.h"
#include "engine/http_client.h"
#include "engine/render_texture.h"
#include "engine/value.h"
#include "features/shop/UIPay.h"
#include "jni/bridge_test_support.h"
#include "kit/java_host.h"
#include "kit/popup_fixture.h"
#include "kit/scene_shot.h"
#include "platform/class_payment.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "ui_kit/kit_fixture.h"
#include "web_server.h"

// A case that hands an order to the bridge needs the host's sandbox to stay
// silent; without a Java VM (the ThreadSanitizer build) the bridge reports a
// failure for every hand-over at once, so such a case is skipped there.
#define PAY_TEST_NEEDS_HOST()                                                   \
    do {                                                                        \
        if (!testkit::java_host_running()) GTEST_SKIP() << "no Java VM in this build"; \
    } while (0)

namespace pay_test {

using engine::Vec2;

constexpr uint32_t kAllBits = 0xFFFFFFFFu;
constexpr uint32_t kAlipay = 0x2;
constexpr uint32_t kWechat = 0x200;
constexpr uint32_t kChannel = 0x10000000;
constexpr uint32_t kNewShop = 0x200000;
constexpr uint32_t kRealNameModule = 0x100000;
constexpr uint32_t kVerified = 0x80000;
constexpr uint32_t kAdult = 0x100000;
constexpr uint32_t kUser = 10002;

// The messages of the payment popups that the tests record.
constexpr const char* kMessageNames[] = {"MSG_PAY_SUCCESS",       "MSG_PAY_FAIL",       "MSG_PAY_CANCEL",
                                         "MSG_INGOT_PAY_SUCCESS", "MSG_INGOT_PAY_FAIL", "MSG_INGOT_PAY_CANCEL",
                                         "MSG_DO_TASK"};

// One listener per message name, recording into a shared log.
class message_listener : public engine::Ref {
public:
    message_listener(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {
        get_share_game_observer()->insert_listener(this, &message_listener::on_message, name_.c_str());
    }
    ~message_listener() override { get_share_game_observer()->delete_listener(this, name_.c_str()); }
    void on_message(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        log_->push_back(text != nullptr ? name_ + "|" + text->getString() : name_);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A caller of the payment popup's completion callback.
class pay_caller : public engine::Node {
public:
    static pay_caller* make() {
        auto* c = new pay_caller();
        c->init();
        c->autorelease();
        return c;
    }
    void on_paid(int value, std::string text) { calls.push_back(std::to_string(value) + "|" + text); }
    std::vector<std::string> calls;
};

inline struct_product_data product(const char* id, const char* alias, const char* name, int price, int type,
                                   int amount, const char* desc = "") {
    struct_product_data p;
    p.id = id;
    p.alias = alias;
    p.name = name;
    p.desc = desc;
    p.price = price;
    p.type = type;
    p.amount = amount;
    return p;
}

class PayTest : public kit_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        g()->open_database(writable() + "database.db");
        saved_channel_ = g()->get_channel_id();
        std::string error;
        ASSERT_TRUE(web_.start(error)) << error;
        g()->self_user_data = struct_global_user_data();
        // The user's routes answer under its login session.
        web_.log_in(kUser, "s3cr3t");
        g()->prop_map.clear();
        g()->products = {
            product("1006", "gold_6", "六万金币", 6, 1, 60000, "超值首选"),
            product("2006", "ingot_6", "六十元宝", 6, 2, 60),
            product("2030", "ingot_30", "三百元宝", 30, 2, 300),
            product("2098", "ingot_98", "九百八十元宝", 98, 2, 980),
            product("3006", "first_6", "首充礼包", 6, 3, 0),
            product("5012", "pack_12", "超值礼包", 12, 3, 0),
        };
        set_words(kAllBits, kAllBits, kAllBits);
        g()->self_user_data.user_right = kVerified | kAdult;
        class_payment::reset();
        UIHinting::clear_shown();
        for (const char* name : kMessageNames) listeners_.push_back(new message_listener(name, &messages));
        // The host's payments answer only when a case asks them to.
        if (testkit::java_host_running()) {
            bridge_test::sandbox_reset();
            for (const char* method : {"pay_weixinpay", "pay_alipay", "channel_pay"}) {
                bridge_test::sandbox_set(method, "count", "0");
            }
        }
    }
    void TearDown() override {
        if (testkit::java_host_running()) {
            bridge_test::sandbox_drain();
            bridge_test::sandbox_reset();
        }
        testkit::frames_until(testkit::web_idle, 3000);
        for (message_listener* l : listeners_) l->release();
        listeners_.clear();
        class_payment::reset();
        set_channel(saved_channel_);
        web_.stop();
        g()->products.clear();
        g()->self_user_data = struct_global_user_data();
        UIHinting::clear_shown();
        KitTest::TearDown();
    }

    static class_global_data* g() { return get_share_global_data(); }

    // The module, second module and payment words of the login.
    static void set_words(uint32_t module, uint32_t module2, uint32_t payment) {
        g()->set_local_module();
        g()->set_server_words(kAllBits, module, module2, payment);
    }

    // The build's channel id, and the build's feature words that follow it.
    static void set_channel(int channel) {
        g()->load_build_parameters("<config><config name=\"channelid\" value=\"" + std::to_string(channel) +
                                   "\"/></config>");
        g()->set_local_module();
    }

    // Every reply handled, then the given seconds of virtual time: the
    // cases count the popup's timed queries, so the time after the replies
    // is the case's own rather than testkit::settle()'s rounds.
    static bool settle(double seconds = testkit::kSettleSeconds) {
        const bool done = testkit::frames_until(testkit::web_idle);
        advance(seconds);
        return done;
    }
    // Runs the virtual clock until the popup's querying has ended (no
    // request in flight, none scheduled) or the bound passes.
    bool run_out_queries(int seconds = 20) {
        for (int i = 0; i < seconds * 4; ++i) {
            settle(0.25);
        }
        return testkit::web_idle();
    }

    static std::vector<std::string> toasts() { return testkit::toasts(); }
    static bool tap(engine::ui::Widget* widget) { return testkit::tap(widget); }
    // The texts of the message boxes open on the main layer.
    static std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (UIMessageBox* box : testkit::main_root_boxes()) out.push_back(box->get_message_label()->getString());
        return out;
    }

    // Saves a picture of the screen as build/tests/features/shop/pay/shots/<name>.png.
    void save_shot(const std::string& name) {
        EXPECT_FALSE(testkit::save_scene_shot(scene_, "tests/features/shop/pay/shots", name).empty()) << name;
    }

    // An address where every connect is refused.
    static std::string closed_address() {
        return "http://127.0.0.1:" + std::to_string(testkit::held_closed_port()) + "/mobile/x.php";
    }

    size_t orders_made() const { return web_->hits("/mobile/payorder.php"); }
    size_t queries_made() const { return web_->hits("/mobile/payquery.php"); }
    size_t ingot_buys() const { return web_->hits("/mobile/ingotbuy.php"); }

    int saved_channel_ = 0;
    testkit::sample_web web_;
    std::vector<std::string> messages;
    std::vector<message_listener*> listeners_;
};

}  // namespace pay_test
