// A program whose Java VM holds a host of bridge version 1011 that lacks a
// few of the later methods: the operations give their fallbacks for a
// missing method, which differ from those for an older bridge.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "jni_bridge_fixture.h"

namespace {

using namespace bridge_test;

std::string str(bool value) { return value ? "true" : "false"; }

using JniLateHost = JniBridge;

TEST_F(JniLateHost, MissingLaterMethodsGiveTheirMissingFallbacks) {
    result_target* t = result_target::make();
    struct Row {
        const char* name;
        std::function<std::string()> run;
        std::string want;
    };
    const Row rows[] = {
        {"get_phone_abi", [] { return class_tools::get_phone_abi(); }, ""},
        {"send_data_to_android", [] { return str(class_tools::send_data_to_android("room_init", "{}")); }, "false"},
        {"share_wechat_program",
         [&] { return str(class_tools::share_wechat_program("t", "m", "p", "l", picture_, "gh", "pg", 0, t, result_target::result())); },
         "false"},
        {"launch_wechat_program",
         [&] {
             const bool ok = class_tools::launch_wechat_program("gh", "p", t, result_target::result());
             return str(ok) + std::to_string(UIHinting::shown().size());
         },
         "false0"},  // no toast: the version is new enough
        {"get_permissions_check", [] { return str(class_tools::get_permissions_check("{\"permissions\":[\"a\"]}")); }, "true"},
        {"request_permissions", [&] { return str(class_tools::request_permissions("{\"permissions\":[]}", t, result_target::result())); }, "true"},
        {"start_ads_kit", [&] { return str(class_tools::start_ads_kit(t, result_target::result())); }, "true"},
        {"get_phone_model", [] { return class_tools::get_phone_model(); }, ""},
        {"get_phone_version", [] { return class_tools::get_phone_version(); }, ""},
        {"open_app_details", [] { return str(class_tools::open_app_details()); }, "false"},
        {"get_wifi_connect (present)", [] { return str(class_tools::get_wifi_connect()); }, "true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.run(), row.want);
    }
    // Neither request_permissions nor start_ads_kit answered at once, and no
    // answer can come.
    answer_and_tick();
    EXPECT_TRUE(t->answers.empty());
    class_tools::reset();
    t->release();
}

TEST_F(JniLateHost, AHostWithoutADeviceNameGivesUndefine) {
    EXPECT_EQ(class_tools::get_device_name(), "undefine");
    EXPECT_EQ(class_tools::get_device_name(), "undefine");
    EXPECT_EQ(class_tools::get_mac(), "late-device");
}

TEST_F(JniLateHost, AMissingPayMethodFailsWithTheOrderText) {
    payment_recorder payments;
    class_payment::set_callback(&payments);
    struct_payment_order order;
    order.order = "ali-1";
    order.pay_type = 2;  // pay_alipay is missing
    class_payment::buy_product(order);
    order.order = "wx-1";
    order.pay_type = 1;  // pay_weixinpay is there
    class_payment::buy_product(order);
    answer_and_tick();
    answer_and_tick();
    EXPECT_EQ(payments.calls, (std::vector<std::string>{"fail ali-1", "success "}));
}

}  // namespace
