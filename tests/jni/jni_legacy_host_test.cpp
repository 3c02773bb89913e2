// A program whose Java VM holds a host variant without get_plugin_version in
// place of the desktop host: the missing method is reported as missing, the
// methods it has still answer.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni_helper.h"
#include "jni_test_vm.h"

namespace {

using engine::JniHelper;

// Uses no fixture, so it starts the VM itself before asking for an environment.
TEST(JniLegacyHost, MissingBridgeVersionMethodIsReportedAndOthersAnswer) {
    ASSERT_NE(jni_test::startTestJvm(), nullptr);
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);

    // No bridge version is expected here, so -1 stays visible if the failed call leaves the out
    // value alone, as it must.
    int version = -1;
    EXPECT_FALSE(JniHelper::callStaticIntMethod(version, HALL_JAVA_HELPER_CLASS, "get_plugin_version", "()I"));
    EXPECT_EQ(version, -1);
    // A failed method lookup raises NoSuchMethodError in the VM. The helper has to clear it,
    // because most JNI calls are not allowed while an exception is pending, and the next call
    // below would be one of them.
    EXPECT_FALSE(env->ExceptionCheck());

    std::string name;
    // The class path is the same one the desktop host uses, so the answer "legacy-host" also shows
    // which variant the VM holds.
    ASSERT_TRUE(JniHelper::callStaticStringMethod(name, HALL_JAVA_HELPER_CLASS, "get_device_name", "()Ljava/lang/String;"));
    EXPECT_EQ(name, "legacy-host");
}

}  // namespace

// ---- the bridge on a host from before bridge versions ---------------------------

#include <functional>

#include "jni_bridge_fixture.h"

namespace {

using namespace bridge_test;

// Turns a bool into text so that rows with bool, number and string results can share one expected
// type.
std::string str(bool value) { return value ? "true" : "false"; }

using JniLegacyBridge = JniBridge;

// Runs the bridge operations against the host that lacks get_plugin_version, where the version
// reads as 0. The fallbacks are not uniform: some report true, such as get_wifi_status, others
// false, "" or -1, so each row states its own value.
TEST_F(JniLegacyBridge, EveryOperationGivesItsFallback) {
    result_target* t = result_target::make();
    struct Row {
        const char* name;
        std::function<std::string()> run;
        std::string want;
    };
    // The order of rows matters. Each lambda runs in the loop below, not while the table is built,
    // so copy_to_pasteboard has stored "房间 1" by the time read_from_pasteboard asks for it.
    const Row rows[] = {
        {"get_platform_version", [] { return std::to_string(class_tools::get_platform_version()); }, "0"},
        {"get_mac", [] { return class_tools::get_mac(); }, ""},
        {"get_phone_number", [] { return class_tools::get_phone_number(); }, ""},
        {"get_wifi_status", [] { return str(class_tools::get_wifi_status()); }, "true"},
        {"get_wifi_connect", [] { return str(class_tools::get_wifi_connect()); }, "false"},
        {"get_install_status", [] { return str(class_tools::get_install_status("com.a")); }, "true"},
        {"get_install_status empty", [] { return str(class_tools::get_install_status("")); }, "false"},
        {"get_curr_battery", [] { return std::to_string(class_tools::get_curr_battery()); }, "-1"},
        {"open_url", [] { return str(class_tools::open_url("u")); }, "true"},
        {"show_url", [] { return str(class_tools::show_url("u")); }, "true"},
        {"run_url", [&] { return str(class_tools::run_url("u", t, result_target::result())); }, "true"},
        {"send_sms", [] { return str(class_tools::send_sms("a", "b")); }, "false"},
        {"create_custom_image", [&] { return str(class_tools::create_custom_image(240, 240, t, result_target::result())); }, "false"},
        {"wechat_logon", [&] { return str(class_tools::wechat_logon(t, result_target::result())); }, "false"},
        {"channel_logon", [&] { return str(class_tools::channel_logon(t, result_target::result())); }, "false"},
        {"channel_logout", [&] { return str(class_tools::channel_logout(t, result_target::result())); }, "false"},
        {"third_party_init", [] { return str(class_tools::third_party_init()); }, "false"},
        {"channel_repair_order", [] { return str(class_tools::channel_repair_order()); }, "false"},
        {"share_wechat", [&] { return str(class_tools::share_wechat("t", "m", "p", "l", 0, t, result_target::result())); }, "false"},
        {"share_wechat_image", [&] { return str(class_tools::share_wechat_image(picture_, 0, t, result_target::result())); }, "false"},
        {"share_wechat_program (link share)",
         [&] { return str(class_tools::share_wechat_program("t", "m", "p", "l", picture_, "gh", "pg", 0, t, result_target::result())); },
         "false"},
        {"launch_wechat_program",
         [&] {
             // The call gets its own statement because the operands of + have no fixed order of
             // evaluation, and the toast must be read after the operation has shown it.
             const bool ok = class_tools::launch_wechat_program("gh", "p", t, result_target::result());
             // The empty check guards back(). Without a toast the row yields "false " and fails on
             // the comparison instead of reading past an empty list.
             return str(ok) + " " + (UIHinting::shown().empty() ? "" : UIHinting::shown().back().text);
         },
         "false 该版本暂不支持该功能，请升级后再试"},
        {"get_phone_abi", [] { return class_tools::get_phone_abi(); }, "armeabi-v7a"},
        {"get_partner_app_account", [&] { return str(class_tools::get_partner_app_account(t, result_target::partner())); }, "false"},
        {"set_partner_app_account", [] { return str(class_tools::set_partner_app_account("a", "b")); }, "false"},
        {"open_app_details", [] { return str(class_tools::open_app_details()); }, "false"},
        {"get_permissions_check", [] { return str(class_tools::get_permissions_check("{\"permissions\":[\"a\"]}")); }, "true"},
        {"send_data_to_android", [] { return str(class_tools::send_data_to_android("room_init", "{}")); }, "true"},
        {"bool_install_packagename", [] { return str(class_tools::bool_install_packagename("a")); }, "false"},
        {"bool_delete_app_by_name", [] { return str(class_tools::bool_delete_app_by_name("a")); }, "false"},
        {"bool_install_plugin", [] { return str(class_tools::bool_install_plugin()); }, "false"},
        {"get_phone_model", [] { return class_tools::get_phone_model(); }, ""},
        {"get_phone_version", [] { return class_tools::get_phone_version(); }, ""},
        {"copy_to_pasteboard (present)", [] { return str(class_tools::copy_to_pasteboard("房间 1")); }, "true"},
        {"read_from_pasteboard (present)", [] { return class_tools::read_from_pasteboard(); }, "房间 1"},
        {"get_device_name (present)", [] { return class_tools::get_device_name(); }, "legacy-host"},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure, since the EXPECT line is the same for the whole table.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.run(), row.want);
    }
    // Returns nothing to compare, so the check that follows is its test. That check also covers
    // the table above: none of the rows given t has answered it so far.
    class_tools::show_messagebox("text", "title", 0, t, result_target::result(), nullptr, nullptr, 1, nullptr);
    EXPECT_TRUE(t->answers.empty());
    // The two with immediate answers below their versions.
    EXPECT_TRUE(class_tools::request_permissions("{\"permissions\":[]}", t, result_target::result()));
    // The two codes differ and arrive in call order: request_permissions answers 0, as the first
    // entry, and start_ads_kit answers -1, as the second.
    EXPECT_TRUE(class_tools::start_ads_kit(t, result_target::result()));
    // Fatal on purpose, because the next lines index both entries.
    ASSERT_EQ(t->answers.size(), 2u);
    EXPECT_EQ(t->answers[0].code, 0);
    EXPECT_EQ(t->answers[1].code, -1);
    EXPECT_FALSE(t->answers[0].has_data || t->answers[1].has_data);
    // The answers were there before any tick. Ticking once more shows that neither is delivered a
    // second time from the queue.
    tick();
    EXPECT_EQ(t->answers.size(), 2u);
    // The calls above handed t to class_tools, so the reset runs while this test still holds its
    // reference.
    class_tools::reset();
    t->release();
}

// Checks both routes of a channel payment on this host, first through the login and then directly
// to the pay method. Both end in the same failure text with the order number.
TEST_F(JniLegacyBridge, ChannelPayWithoutTheLoginMethodFailsAndLeavesTheFlag) {
    payment_recorder payments;
    class_payment::set_callback(&payments);
    struct_payment_order order;
    order.order = "ch-1";
    // Selects the channel payment; in the late host tests 1 and 2 lead to pay_weixinpay and
    // pay_alipay.
    order.pay_type = 4;
    // A true result does not mean the payment worked. The failure reaches the callback only with
    // the next tick, which is why the list is still empty right after the call.
    EXPECT_TRUE(class_payment::buy_product(order));
    EXPECT_TRUE(payments.calls.empty());
    tick();
    EXPECT_EQ(payments.calls, std::vector<std::string>{"fail ch-1"});
    // The failed login must not leave the player marked as logged in to the channel.
    EXPECT_EQ(g()->get_temp_value("bool_channel_login", 0), 0);

    // Without the channel-SDK login in this build the pay goes straight to
    // the (missing) pay method.
    set_words(kModuleWechatShare, 0);
    // Both runs give the same text, so the list is emptied to show that the second purchase
    // reports its own failure, and reports it once.
    payments.calls.clear();
    class_payment::buy_product(order);
    tick();
    EXPECT_EQ(payments.calls, std::vector<std::string>{"fail ch-1"});
}

}  // namespace
