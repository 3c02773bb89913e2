// The bridge's Java calls, answers and payments against the desktop host on
// a real Java VM, with the host's sandbox scripted per case.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "engine/value.h"
#include "jni_bridge_fixture.h"

namespace {

using namespace bridge_test;
using strings = std::vector<std::string>;

// Booleans become text so that one table can compare operations returning bool, string or nothing
// as plain strings.
std::string str(bool value) { return value ? "true" : "false"; }

// Searches the calls logged since the last reset or clear. It goes through sandbox_methods(),
// which drops get_plugin_version, so asking for that name gives false even when the version was
// queried.
bool logged(const std::string& method) {
    for (const std::string& m : sandbox_methods())
        if (m == method) return true;
    return false;
}

using JniBridgeCalls = JniBridge;

// Every gated operation at the bridge versions around the gates: the Java
// method is called from its version on (the host's scripted answer differs
// from the fallback), below it the fallback comes without a call.
TEST_F(JniBridgeCalls, GatedOperationsFollowTheBridgeVersion) {
    // One row per operation: run makes the call and folds its result and visible side effects into
    // one string, which must equal above when the version is at least minimum, and below
    // otherwise. run gets the fixture as an argument because the lambdas capture nothing.
    struct Row {
        const char* name;
        int minimum;
        const char* method;  // the Java method that must (not) be called
        std::function<std::string(JniBridge&, result_target*)> run;
        std::string above;
        std::string below;
    };
    const std::vector<Row> rows = {
        {"get_wifi_connect", 1010, "get_wifi_connect", [](JniBridge&, result_target*) { return str(class_tools::get_wifi_connect()); }, "true", "false"},
        {"third_party_init", 1005, "third_party_init", [](JniBridge&, result_target*) { return str(class_tools::third_party_init()); }, "true", "false"},
        {"channel_repair_order", 1006, "channel_repair_order", [](JniBridge&, result_target*) { return str(class_tools::channel_repair_order()); }, "true", "false"},
        {"share_wechat_program", 1001, "share_wechat_program",
         [](JniBridge& f, result_target* t) {
             // The picture must be a file that exists, because a missing one makes the share
             // return false. The fixture writes picture_ for this purpose.
             const bool ok = class_tools::share_wechat_program("t", "m", "pic", "l", f.picture_, "gh_1", "pages/a", 0, t,
                                                               result_target::result());
             // Both sides of the gate return true, so the return value alone cannot tell them
             // apart. The suffix shows that below the gate share_wechat was called in place of the
             // program share.
             return str(ok) + (logged("share_wechat") ? " link share" : "");
         },
         "true", "true link share"},
        {"launch_wechat_program", 1002, "launch_wechat_program",
         [](JniBridge&, result_target* t) {
             const bool ok = class_tools::launch_wechat_program("gh_1", "path", t, result_target::result());
             // The text of the last hint is appended, so the row also proves that the user is told
             // below the gate and that no hint is shown above it.
             return str(ok) + (UIHinting::shown().empty() ? "" : " " + UIHinting::shown().back().text);
         },
         "true", "false 该版本暂不支持该功能，请升级后再试"},
        {"get_phone_abi", 1008, "get_phone_abi", [](JniBridge&, result_target*) { return class_tools::get_phone_abi(); }, "arm64-v8a", "armeabi-v7a"},
        {"get_partner_app_account", 1004, "get_partner_app_account",
         [](JniBridge&, result_target* t) { return str(class_tools::get_partner_app_account(t, result_target::partner())); }, "true", "false"},
        {"set_partner_app_account", 1004, "set_partner_app_account", [](JniBridge&, result_target*) { return str(class_tools::set_partner_app_account("a", "b")); }, "true", "false"},
        {"open_app_details", 1007, "open_app_details", [](JniBridge&, result_target*) { return str(class_tools::open_app_details()); }, "true", "false"},
        {"get_permissions_check", 1005, "get_permissions_check",
         [](JniBridge&, result_target*) { return str(class_tools::get_permissions_check("{\"permissions\":[\"android.permission.CAMERA\"]}")); }, "false", "true"},
        {"request_permissions", 1005, "request_permissions",
         [](JniBridge&, result_target* t) {
             const bool ok = class_tools::request_permissions("{\"permissions\":[]}", t, result_target::result());
             // Read straight after the call with no tick in between, so an entry here was
             // delivered from inside request_permissions itself. Below the gate that is code 0
             // with null data; above it the list is still empty.
             std::string now = t->answers.empty() ? "" : " at once " + std::to_string(t->answers[0].code) + (t->answers[0].has_data ? " data" : " null");
             return str(ok) + now;
         },
         "true", "true at once 0 null"},
        {"start_ads_kit", 1011, "start_ads_kit",
         [](JniBridge&, result_target* t) {
             const bool ok = class_tools::start_ads_kit(t, result_target::result());
             // As in the permission row, this catches an answer given during the call. Below the
             // gate the target gets -1 at once, although the call still returns true.
             std::string now = t->answers.empty() ? "" : " at once " + std::to_string(t->answers[0].code) + (t->answers[0].has_data ? " data" : " null");
             return str(ok) + now;
         },
         "true", "true at once -1 null"},
        {"send_data_to_android", 1009, "send_data_to_android", [](JniBridge&, result_target*) { return str(class_tools::send_data_to_android("room_init", "{}")); }, "false", "true"},
        {"notice_game_start", 1003, "notice_game_start", [](JniBridge&, result_target*) { class_tools::notice_game_start(); return std::string("-"); }, "-", "-"},
        {"notice_game_end", 1003, "notice_game_end", [](JniBridge&, result_target*) { class_tools::notice_game_end(); return std::string("-"); }, "-", "-"},
        {"bool_install_packagename", 1004, "bool_install_packagename", [](JniBridge&, result_target*) { return str(class_tools::bool_install_packagename("com.a")); }, "true", "false"},
        {"bool_delete_app_by_name", 1004, "bool_delete_app_by_name", [](JniBridge&, result_target*) { return str(class_tools::bool_delete_app_by_name("com.a")); }, "true", "false"},
        {"get_phone_model", 1005, "get_phone_model", [](JniBridge&, result_target*) { return class_tools::get_phone_model(); }, "Pixel 7", ""},
        {"get_phone_version", 1005, "get_phone_version", [](JniBridge&, result_target*) { return class_tools::get_phone_version(); }, "android13", ""},
    };
    // These versions meet the gates 1001, 1003, 1010 and 1011 exactly and also test just below
    // some of them. At 1010, for example, get_wifi_connect (1010) is open while start_ads_kit
    // (1011) is still closed.
    for (int version : {0, 1000, 1001, 1003, 1010, 1011}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(version));
            // Each row starts from an empty log and an unscripted host. Without this, logged()
            // would find the calls of the same row at an earlier version.
            sandbox_reset();
            sandbox_version(version);
            // Answers the host gives that differ from the fallbacks.
            sandbox_set("get_phone_abi", "returns", "arm64-v8a");
            // False is scripted because the fallback is true; with equal values the row could not
            // tell a host answer from the fallback. send_data_to_android below is set to false for
            // the same reason.
            sandbox_set("get_permissions_check", "returns", "false");
            sandbox_set("send_data_to_android", "returns", "false");
            sandbox_set("bool_install_packagename", "returns", "true");
            sandbox_set("bool_delete_app_by_name", "returns", "true");
            sandbox_set("get_phone_model", "returns", "Pixel 7");
            // The host gives the bare number and the bridge puts "android" in front, hence
            // "android13" in the row. Below the gate the result is empty, without the prefix.
            sandbox_set("get_phone_version", "returns", "13");
            sandbox_set(row.method, "count", "0");  // no later answers here
            UIHinting::clear_shown();
            // A new target per row keeps answers apart, since the lambdas look at answers[0] as
            // the result of their own call.
            result_target* target = result_target::make();
            const std::string got = row.run(*this, target);
            // The gate is inclusive: a version equal to the minimum already calls Java.
            const bool open = version >= row.minimum;
            EXPECT_EQ(got, open ? row.above : row.below);
            // For the two notice rows, whose result is "-" on both sides, this is the check that
            // tells open from closed.
            EXPECT_EQ(logged(row.method), open);
            // Makes the bridge drop the reference it may have stored for this row before the test
            // gives up its own, so no target is carried into the next row.
            class_tools::reset();
            target->release();
        }
    }
}

// get_wifi_connect needs version 1010, so 1009 gives the fallback false and 1010 gives the host's
// true, within one run and with no new init between them.
TEST_F(JniBridgeCalls, TheBridgeVersionIsAskedAgainAtEveryGatedCall) {
    sandbox_version(1009);
    EXPECT_FALSE(class_tools::get_wifi_connect());
    sandbox_version(1010);  // the host changes its mind: nothing was cached
    EXPECT_TRUE(class_tools::get_wifi_connect());
    int asked = 0;
    // The comparison adds 0 or 1 per logged call. It reads sandbox_calls() directly because
    // sandbox_methods() leaves the version queries out.
    for (const auto& call : sandbox_calls()) asked += call[0] == "get_plugin_version";
    EXPECT_EQ(asked, 2);
    // Kept after the count, because this call asks the host for the version too and would raise
    // the number.
    EXPECT_EQ(class_tools::get_platform_version(), 1010);
}

// Scripts an answer per getter, then compares the whole log, arguments and order included. Calls
// that must not happen are proved by their absence from the list.
TEST_F(JniBridgeCalls, UngatedOperationsPassTheirArgumentsAndAnswers) {
    sandbox_set("get_device_id", "returns", "dev-0001");
    sandbox_set("get_phone_number", "returns", "13900000000");
    sandbox_set("get_curr_battery", "returns", "57");
    sandbox_set("get_wifi_status", "returns", "false");
    sandbox_set("get_install_status", "returns", "true");
    sandbox_set("send_sms", "returns", "false");
    sandbox_set("get_install_plugin", "returns", "true");
    // get_mac returns the host's device id, so the method to look for in the log is get_device_id.
    EXPECT_EQ(class_tools::get_mac(), "dev-0001");
    EXPECT_EQ(class_tools::get_phone_number(), "13900000000");
    // The host's answer is scripted as the text 57 and comes out of the bridge as a number.
    EXPECT_EQ(class_tools::get_curr_battery(), 57);
    // False is the telling value here: when the host method throws, get_wifi_status falls back to
    // true.
    EXPECT_FALSE(class_tools::get_wifi_status());
    EXPECT_FALSE(class_tools::get_install_status(""));  // no call for an empty name
    EXPECT_TRUE(class_tools::get_install_status("com.tencent.mm"));
    EXPECT_FALSE(class_tools::send_sms("10086", "你好"));
    EXPECT_TRUE(class_tools::bool_install_plugin());
    EXPECT_TRUE(class_tools::get_permissions_check(""));  // no call for an empty list
    EXPECT_TRUE(class_tools::open_url("https://a.example/kefu"));
    EXPECT_TRUE(class_tools::show_url("https://a.example/task"));
    // Null targets and selectors are accepted: the box is still shown, with nobody to call back.
    class_tools::show_messagebox("正文", "标题", 3, nullptr, nullptr, nullptr, nullptr, 0, nullptr);

    // The order of the entries matters, because the vectors are compared element by element. A new
    // call above needs its entry at the same position.
    const std::vector<strings> want = {
        {"get_device_id"},
        {"get_phone_number"},
        {"get_curr_battery"},
        {"get_wifi_status"},
        {"get_install_status", "com.tencent.mm"},
        {"send_sms", "10086", "你好"},
        {"get_install_plugin"},
        {"show_url", "https://a.example/kefu"},  // the pair crosses
        {"open_url", "https://a.example/task"},
        {"show_messagebox", "标题", "正文", "3"},  // title first
    };
    // Filters the full calls and not the output of sandbox_methods(), which would lose the
    // arguments.
    std::vector<strings> got;
    for (const auto& call : sandbox_calls())
        if (call[0] != "get_plugin_version") got.push_back(call);
    EXPECT_EQ(got, want);
}

TEST_F(JniBridgeCalls, ChineseTextsRoundTrip) {
    // The last character lies outside the 16-bit range: 4 bytes in UTF-8, but a surrogate pair in
    // a Java string. JNI's own modified UTF-8 writes it as 6 bytes, so a conversion that treated
    // the two encodings as the same would fail here.
    const std::string text = "房间号 8848：来玩麻将\U0001F004";
    EXPECT_TRUE(class_tools::copy_to_pasteboard(text));
    // Covers both directions in one step: the text goes to Java as an argument and comes back as a
    // return value.
    EXPECT_EQ(class_tools::read_from_pasteboard(), text);
    result_target* t = result_target::make();
    // The same characters now take the other way in, as the argument of a native method called by
    // Java, through the stored answer and the tick.
    sandbox_set("wechat_login", "text", "授权码-" + text);
    EXPECT_TRUE(class_tools::wechat_logon(t, result_target::result()));
    answer_and_tick();
    // Asserted rather than expected, because the next line indexes the first answer.
    ASSERT_EQ(t->answers.size(), 1u);
    EXPECT_EQ(t->answers[0].text, "授权码-" + text);
    class_tools::reset();
    t->release();
}

TEST_F(JniBridgeCalls, ALongDeviceNameBecomesUndefine1ForTheWholeProcess) {
    // Despite its name the variable holds 30 bytes; the one-letter check below gives 31, and the
    // letters XYZ bring the scripted name to 33.
    const std::string name33 = "小米手机十一号的名字";  // 10 characters of 3 bytes ...
    ASSERT_EQ((name33 + "X").size(), 31u);
    sandbox_set("get_device_name", "returns", name33 + "XYZ");  // ... 33 bytes
    EXPECT_EQ(class_tools::get_device_name(), "undefine1");
    sandbox_set("get_device_name", "returns", "short");
    // The host now has a short name, yet the first result stays. The test therefore counts on
    // being the first in its process to ask for the device name.
    EXPECT_EQ(class_tools::get_device_name(), "undefine1");
    EXPECT_EQ(sandbox_methods(), strings{"get_device_name"});  // asked once
}

TEST_F(JniBridgeCalls, WithoutTheShareModuleSharesCopyAndOpenWechat) {
    // Clears the share bit that the fixture sets and leaves the login word as it was, so the share
    // module is the only difference.
    set_words(0, kAuthChannelLogin);
    result_target* t = result_target::make();
    struct Case {
        const char* name;
        std::function<bool()> share;
        std::vector<strings> calls;
    };
    // The paths in the picture and program cases do not exist, yet the shares succeed: in this
    // branch a missing file is no reason to return false. Only the link case has a text to copy,
    // and it is copied before WeChat is opened.
    const Case cases[] = {
        {"link", [&] { return class_tools::share_wechat("标题", "快来一起玩", picture_, "https://s.example/i", 1, t, result_target::result()); },
         {{"set_copy_string", "快来一起玩"}, {"show_url", "com.tencent.mm://"}}},
        {"picture", [&] { return class_tools::share_wechat_image("/no/such.png", 1, t, result_target::result()); },
         {{"show_url", "com.tencent.mm://"}}},
        {"program", [&] { return class_tools::share_wechat_program("t", "m", "p", "l", "/no/card.png", "gh", "pg", 0, t, result_target::result()); },
         {{"show_url", "com.tencent.mm://"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the log and not the whole sandbox, so each case compares just its own calls.
        sandbox_clear_log();
        EXPECT_TRUE(c.share());
        std::vector<strings> got;
        for (const auto& call : sandbox_calls())
            if (call[0] != "get_plugin_version") got.push_back(call);
        EXPECT_EQ(got, c.calls);
        // No target was stored: a share answer finds nobody.
        java_natives::nativesharewechatcallback(0, "unasked");
        // The answer sent just above would be delivered by this tick if one of the shares had
        // stored t.
        tick();
        EXPECT_TRUE(t->answers.empty());
    }
    t->release();
}

TEST_F(JniBridgeCalls, AMissingPictureFileReturnsFalseAndStoresNoTarget) {
    result_target* first = result_target::make();
    result_target* second = result_target::make();
    // A valid share first, so that a target is already stored when the failing calls come.
    // Otherwise a wrongly replaced target could not be noticed.
    ASSERT_TRUE(class_tools::share_wechat_image(picture_, 0, first, result_target::result()));
    answer_and_tick();
    ASSERT_EQ(first->answers.size(), 1u);

    // Removes the successful share from the log, so that the emptiness check below speaks only
    // about the two failing calls.
    sandbox_clear_log();
    EXPECT_FALSE(class_tools::share_wechat_image("/no/such/picture.png", 0, second, result_target::result()));
    EXPECT_FALSE(class_tools::share_wechat_program("t", "m", "p", "l", "/no/card.png", "gh", "pg", 0, second,
                                                   result_target::result()));
    // The file is checked before the host is asked to share: neither call gets as far as a Java
    // method other than a possible version query.
    EXPECT_TRUE(sandbox_methods().empty());
    // The earlier target is still the one stored.
    java_natives::nativesharewechatcallback(3, "later");
    tick();
    // The count goes from 1 to 2, which also shows that a share target stays stored after its
    // first answer. A channel login target, by contrast, is used up by its first delivery.
    EXPECT_EQ(first->answers.size(), 2u);
    EXPECT_TRUE(second->answers.empty());
    class_tools::reset();
    first->release();
    second->release();
}

TEST_F(JniBridgeCalls, ProgramShareSkipsThePictureText) {
    // The picture text "icon.png" is passed in but missing from the expected Java arguments; the
    // local file path takes the place after the link. The trailing number appears as text because
    // the log holds strings.
    result_target* t = result_target::make();
    ASSERT_TRUE(class_tools::share_wechat_program("标题", "描述", "icon.png", "https://l", picture_, "gh_7", "pages/x?id=1", 1, t,
                                                  result_target::result()));
    answer_and_tick();
    std::vector<strings> got;
    for (const auto& call : sandbox_calls())
        if (call[0] == "share_wechat_program") got.push_back(call);
    EXPECT_EQ(got, (std::vector<strings>{{"share_wechat_program", "标题", "描述", "https://l", picture_, "gh_7", "pages/x?id=1", "1"}}));
    EXPECT_EQ(t->answers.size(), 1u);
    class_tools::reset();
    t->release();
}

TEST_F(JniBridgeCalls, AHostMethodThatThrowsGivesTheFallback) {
    // With the version query throwing too, gated operations act as if the version were 0, while
    // the ungated ones are still called and fail on their own.
    for (const char* method : {"get_wifi_status", "get_copy_string", "get_plugin_version", "wechat_login", "get_device_id"})
        sandbox_set(method, "throws", "1");
    // The fallbacks differ by operation: true for the wifi state, an empty string for texts, 0 for
    // the version and false for the login.
    EXPECT_TRUE(class_tools::get_wifi_status());
    EXPECT_EQ(class_tools::read_from_pasteboard(), "");
    EXPECT_EQ(class_tools::get_platform_version(), 0);
    EXPECT_EQ(class_tools::get_phone_abi(), "armeabi-v7a");  // the version query threw: version 0
    EXPECT_FALSE(class_tools::wechat_logon(nullptr, nullptr));
    EXPECT_EQ(class_tools::get_mac(), "");
    // The bridge has to clear each exception itself. With one left pending, most further JNI calls
    // are not allowed, so the following calls in this test would be affected as well.
    EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
}

TEST_F(JniBridgeCalls, ANullJavaStringIsEmpty) {
    // The text "<null>" makes the host give a null reference instead of a string.
    sandbox_set("get_phone_number", "returns", "<null>");
    EXPECT_EQ(class_tools::get_phone_number(), "");
    result_target* t = result_target::make();
    sandbox_set("wechat_login", "text", "<null>");
    for (const char* key : {"text", "text2", "text3"}) sandbox_set("get_partner_app_account", key, "<null>");
    sandbox_set("get_partner_app_account", "code", "0");
    class_tools::wechat_logon(t, result_target::result());
    // Login and partner answers have separate slots, so both survive until the single tick below,
    // which delivers the login first.
    class_tools::get_partner_app_account(t, result_target::partner());
    answer_and_tick();
    ASSERT_EQ(t->answers.size(), 2u);
    EXPECT_EQ(t->answers[0].text, "");
    // A null Java string arrives as an empty C string, not as a null pointer, so receivers can
    // tell it from an answer without data.
    EXPECT_TRUE(t->answers[0].has_data);
    // The recorder joins account, password and package name with bars; three empty fields leave
    // just the two bars.
    EXPECT_EQ(t->answers[1].text, "||");
    class_tools::reset();
    t->release();
}

// ---- answers through the natives ----------------------------------------------

using JniBridgeAnswers = JniBridge;

TEST_F(JniBridgeAnswers, EveryNativeIsFoundUnderItsJniName) {
    // Called from C++ like any static method of the helper class: a native
    // the library does not export would throw UnsatisfiedLinkError.
    const char* kHelper = HALL_JAVA_HELPER_CLASS;
    const std::string s = "Ljava/lang/String;";
    // Expands to (ILjava/lang/String;)V, the signature shared by the natives in the first loop.
    const std::string is = "(I" + s + ")V";
    // Three targets stored (the host itself answers nothing here).
    for (const char* method : {"wechat_login", "get_partner_app_account", "run_url"}) sandbox_set(method, "count", "0");
    // One target serves all three slots. The codes 4, 6 and 5 used below then show which slot each
    // recorded answer came from.
    result_target* t = result_target::make();
    class_tools::wechat_logon(t, result_target::result());
    class_tools::get_partner_app_account(t, result_target::partner());
    class_tools::run_url("u", t, result_target::result());
    using engine::JniHelper;
    const std::string text = "答复";
    // Of these natives only the WeChat login has a target stored, so this loop adds just one entry
    // to the answers expected at the end. For the others the test checks that they can be called.
    for (const char* name : {"nativechannellogincallback", "nativechannellogoutcallback", "nativecreatecustomimagecallback",
                             "nativewechatlogincallback", "nativesharewechatcallback", "nativelaunchwechatcallback",
                             "nativerequestpermissonscallback", "nativereshowadskitcallback", "nativechannelinitcallback",
                             "nativechannelchangelogincallback"}) {
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, name, is.c_str(), 4, text)) << name;
    }
    // This native has no text parameter, which is why its answer is later expected as "5 " with
    // nothing after the blank.
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, "nativerunurlcallback", "(I)V", 5));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, "nativechangeaccountcallback", "(I)V", 0));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, "nativepartneraccountcallback", ("(I" + s + s + s + ")V").c_str(), 6,
                                                std::string("acc"), std::string("pw"), std::string("com.p")));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, "nativemessageboxcallback", ("(" + s + ")V").c_str(), std::string("ok")));
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, "nativenoticecallback", ("(" + s + s + ")V").c_str(),
                                                std::string("MSG_X"), std::string("d")));
    for (const char* name : {"nativeweixinpaycallback", "nativealipaycallback", "nativechannelpaycallback"}) {
        EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, name, ("(" + s + ")V").c_str(), std::string("success"))) << name;
    }
    EXPECT_TRUE(JniHelper::callStaticVoidMethod(kHelper, "nativechannelpayrepaircallback", ("(" + s + s + ")V").c_str(),
                                                std::string("repair"), std::string("R-1")));
    payment_recorder payments;
    class_payment::set_callback(&payments);
    // Each tick passes on one verdict, so the three plain ones and the repair need four ticks.
    for (int i = 0; i < 4; ++i) tick();
    // Only the repair native brings an order along; the plain verdicts reach the receiver with an
    // empty one.
    EXPECT_EQ(payments.calls, (strings{"success ", "success ", "success ", "repair R-1"}));
    // The answers filled their slots: the stored targets were called.
    std::vector<std::string> got;
    for (const auto& a : t->answers) got.push_back(std::to_string(a.code) + " " + a.text);
    // The order is the one in which the tick visits the slots (login, partner, run url), not the
    // order of arrival.
    EXPECT_EQ(got, (strings{"4 答复", "6 acc|pw|com.p", "5 "}));
    class_tools::reset();
    t->release();
    // Sends out the MSG_X notice posted by the tick, so it does not wait in the shared observer
    // for a later test.
    get_share_game_observer()->update();
}

TEST_F(JniBridgeAnswers, AnAnswerIsDeliveredOnceAtTheNextTick) {
    result_target* t = result_target::make();
    sandbox_set("create_custom_image", "text", "/tmp/头像.png");
    // The host answers from another thread. The native may only store the answer there, and the
    // target is called later from the ticking thread.
    sandbox_set("create_custom_image", "thread", "new");
    ASSERT_TRUE(class_tools::create_custom_image(240, 240, t, result_target::result()));
    // Drained without a tick, so the answer has certainly arrived when the next line finds the
    // target still untouched.
    ASSERT_TRUE(sandbox_drain());
    EXPECT_TRUE(t->answers.empty());  // nothing before the tick
    tick();
    // The second tick proves that delivery empties the slot; an answer left behind would be
    // recorded twice.
    tick();
    ASSERT_EQ(t->answers.size(), 1u);
    EXPECT_EQ(t->answers[0].code, 0);
    EXPECT_EQ(t->answers[0].text, "/tmp/头像.png");
    class_tools::reset();
    t->release();
}

TEST_F(JniBridgeAnswers, TwoWechatAnswersInATickGiveTheSecond) {
    result_target* t = result_target::make();
    sandbox_set("wechat_login", "text", "first");
    class_tools::wechat_logon(t, result_target::result());
    // The first answer must be in its slot before the text is changed and the second login starts.
    // Without this wait the test would not show that a later answer replaces a waiting one.
    ASSERT_TRUE(sandbox_drain());
    sandbox_set("wechat_login", "text", "second");
    class_tools::wechat_logon(t, result_target::result());
    answer_and_tick();
    ASSERT_EQ(t->answers.size(), 1u);
    EXPECT_EQ(t->answers[0].text, "second");
    class_tools::reset();
    t->release();
}

TEST_F(JniBridgeAnswers, ChannelLoginIsDeliveredOnce) {
    result_target* t = result_target::make();
    // Three answers from new threads arrive before the tick, and they still make one delivery.
    sandbox_set("channel_login", "count", "3");
    sandbox_set("channel_login", "thread", "new");
    ASSERT_TRUE(class_tools::channel_logon(t, result_target::result()));
    answer_and_tick();
    sandbox_set("channel_login", "count", "0");
    // Sent after the delivery. The target was given up with the first answer, so this late one
    // finds nobody, unlike a late share answer.
    java_natives::nativechannellogincallback(0, "late");
    tick();
    ASSERT_EQ(t->answers.size(), 1u);
    EXPECT_EQ(t->answers[0].text, "desktop-token");
    t->release();
}

TEST_F(JniBridgeAnswers, APermissionAnswerAfterTheSceneChangedIsDropped) {
    result_target* t = result_target::make();
    sandbox_set("request_permissions", "delay", "50");
    ASSERT_TRUE(class_tools::request_permissions("{\"permissions\":[\"android.permission.CAMERA\"]}", t,
                                                 result_target::result()));
    // From here the bridge's reference alone keeps the target alive, so the reset below destroys
    // it.
    t->release();  // the asking page goes with its scene
    class_tools::reset();
    // The counter is shared by all tests in the process, so zero also requires that earlier tests
    // released their targets.
    EXPECT_EQ(result_target::alive(), 0);  // released by the reset, never called afterwards
    // The delayed answer arrives now. The stored target must be forgotten as well as released, or
    // this tick would call a destroyed object.
    answer_and_tick();
}

TEST_F(JniBridgeAnswers, MinusOneFromJavaIsNeverDelivered) {
    result_target* t = result_target::make();
    // A code of -1 coming from the host is swallowed. The -1 that start_ads_kit gives below its
    // gate does reach the target, because the bridge hands it over directly.
    sandbox_set("launch_wechat_program", "code", "-1");
    class_tools::launch_wechat_program("gh", "p", t, result_target::result());
    answer_and_tick();
    EXPECT_TRUE(t->answers.empty());
    class_tools::reset();
    t->release();
}

TEST_F(JniBridgeAnswers, CancelCallsOnlyTheCancelTargetWithTagAndData) {
    result_target* ok = result_target::make();
    result_target* cancel = result_target::make();
    // The recorder reads the data pointer as a zero-terminated string. The zero in this int ends
    // that string at its first byte, so a nonzero value here would change what is recorded.
    int data = 0;
    // The answer text chooses the target: "cancel" leads to the cancel pair and leaves the other
    // one alone.
    sandbox_set("show_messagebox", "text", "cancel");
    class_tools::show_messagebox("确定退出吗？", "提示", 1, ok, result_target::result(), cancel, result_target::cancel(), 12,
                                 &data);
    answer_and_tick();
    EXPECT_TRUE(ok->answers.empty());
    ASSERT_EQ(cancel->answers.size(), 1u);
    // The code is the tag 12 given with the call, since the message box native carries only a
    // text.
    EXPECT_EQ(cancel->answers[0].code, 12);
    class_tools::reset();
    ok->release();
    cancel->release();
}

TEST_F(JniBridgeAnswers, ThreeNoticesArePostedInOrder) {
    struct listener : engine::Ref {
        // Notices travel as engine::String objects behind the base pointer, so the cast holds only
        // for messages posted that way.
        void on_message(engine::Ref* object) { got.push_back(static_cast<engine::String*>(object)->getString()); }
        strings got;
    };
    listener* l = new listener();
    class_game_observer* bus = get_share_game_observer();
    bus->insert_listener(l, &listener::on_message, "MSG_SWITCH_ACCOUNT");
    for (const char* data : {"一", "二", "三"}) sandbox_notice("MSG_SWITCH_ACCOUNT", data);
    answer_and_tick();
    // Delivery takes two steps: the tick moves the notices from the bridge to the observer, and
    // this update calls the listeners. Three notices with the same name stay three messages.
    bus->update();
    EXPECT_EQ(l->got, (strings{"一", "二", "三"}));
    // The observer is shared and outlives the test, so the listener is taken off before its
    // reference is given up.
    bus->delete_listener(l, "MSG_SWITCH_ACCOUNT");
    l->release();
}

// ---- payments ------------------------------------------------------------------

class JniBridgePayments : public JniBridge {
protected:
    // The base set-up comes first because it initialises the payment state in which the receiver
    // is then registered. The receiver is a member, so it still exists during the ticks of
    // TearDown.
    void SetUp() override {
        JniBridge::SetUp();
        class_payment::set_callback(&payments_);
    }
    // The fields all differ, so a swapped pair would show in the logged arguments, and the -2
    // checks that the sign survives the way to Java.
    static struct_payment_order order(int type, const std::string& text = "order-1") {
        struct_payment_order o;
        o.order = text;
        o.text2 = "商品";
        o.text3 = "third";
        o.pay_type = type;
        o.value1 = 600;
        o.value2 = -2;
        o.value3 = 7;
        return o;
    }
    payment_recorder payments_;
};

TEST_F(JniBridgePayments, PayTypesReachTheirHostMethods) {
    struct Case {
        int type;
        const char* method;  // none: nothing is called
        strings verdicts;
    };
    // Type 0 fails without asking the host and reports its order. Types 3 and 5 give no call and
    // no verdict, although buy_product returns true for them as well.
    const Case cases[] = {
        {0, nullptr, {"fail order-1"}},
        {1, "pay_weixinpay", {"success "}},
        {2, "pay_alipay", {"success "}},
        {3, nullptr, {}},
        {4, "channel_pay", {"success "}},
        {5, nullptr, {}},
    };
    g()->set_temp_value("bool_channel_login", 1);  // logged in already
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sandbox_clear_log();
        payments_.calls.clear();
        struct_payment_order o = order(c.type);
        EXPECT_TRUE(class_payment::buy_product(o));
        // Even the failure of type 0, known at once, waits for a tick; the receiver is not called
        // from inside buy_product.
        EXPECT_TRUE(payments_.calls.empty());
        answer_and_tick();
        // A further tick, because verdicts come one per tick and a surplus one would otherwise go
        // unseen.
        tick();
        EXPECT_EQ(payments_.calls, c.verdicts);
        std::vector<strings> got;
        for (const auto& call : sandbox_calls())
            if (call[0] != "get_plugin_version") got.push_back(call);
        if (c.method == nullptr) {
            EXPECT_TRUE(got.empty());
        } else {
            EXPECT_EQ(got, (std::vector<strings>{{c.method, "order-1", "商品", "third", "600", "-2", "7"}}));
        }
    }
}

TEST_F(JniBridgePayments, ChannelPayLogsInFirstOnceARun) {
    struct_payment_order o = order(4, "ch-1");
    class_payment::buy_product(o);
    // The tick handles payments before Java results. The login answer therefore starts channel_pay
    // at the end of this tick, and its verdict cannot be delivered before the next one.
    answer_and_tick();  // the login answer continues the payment
    answer_and_tick();  // the pay verdict
    EXPECT_EQ(sandbox_methods(), (strings{"channel_login", "channel_pay"}));
    EXPECT_EQ(g()->get_temp_value("bool_channel_login", 0), 1);
    EXPECT_EQ(payments_.calls, strings{"success "});

    // The login flag is now 1, so the second purchase goes straight to channel_pay.
    sandbox_clear_log();
    o = order(4, "ch-2");
    class_payment::buy_product(o);
    answer_and_tick();
    EXPECT_EQ(sandbox_methods(), strings{"channel_pay"});
}

TEST_F(JniBridgePayments, AFailedChannelLoginFailsThePayment) {
    struct Case {
        const char* name;
        const char* key;
        const char* value;
    };
    // Three ways to fail: the call returns false, the call throws, or the call succeeds and a
    // later answer carries code 2.
    for (const Case& c : {Case{"login refused", "returns", "false"}, Case{"login throws", "throws", "1"},
                          Case{"login answers 2", "code", "2"}}) {
        SCOPED_TRACE(c.name);
        sandbox_reset();
        // A flag of 1 would skip the login and hide the failure, so it is cleared for each case.
        g()->set_temp_value("bool_channel_login", 0);
        payments_.calls.clear();
        sandbox_set("channel_login", c.key, c.value);
        if (std::string(c.key) == "returns") sandbox_set("channel_login", "count", "0");  // a refusing host does not answer
        struct_payment_order o = order(4, "ch-9");
        class_payment::buy_product(o);
        EXPECT_TRUE(payments_.calls.empty());
        answer_and_tick();
        // The second tick is needed for the code 2 case: the first one handles the login answer
        // after its payment step, so the failure queued there is delivered one tick later.
        tick();
        EXPECT_EQ(payments_.calls, strings{"fail ch-9"});
        // A failed login leaves the flag at 0, so the next purchase will try to log in again.
        EXPECT_EQ(g()->get_temp_value("bool_channel_login", 0), 0);
        EXPECT_FALSE(logged("channel_pay"));
    }
}

TEST_F(JniBridgePayments, ThreeVerdictsReachTheReceiverOnThreeTicks) {
    // One purchase with three host answers. Verdicts are queued, whereas a second WeChat login
    // answer replaces the first.
    sandbox_set("pay_weixinpay", "count", "3");
    struct_payment_order o = order(1);
    class_payment::buy_product(o);
    ASSERT_TRUE(sandbox_drain());
    for (size_t n = 1; n <= 3; ++n) {
        tick();
        EXPECT_EQ(payments_.calls.size(), n);
    }
    // With the queue empty, a further tick repeats nothing.
    tick();
    EXPECT_EQ(payments_.calls.size(), 3u);
}

TEST_F(JniBridgePayments, RepairVerdictsCarryTheirOrder) {
    sandbox_set("channel_repair_order", "text", "repair");
    sandbox_set("channel_repair_order", "order", "R-20240601");
    ASSERT_TRUE(class_tools::channel_repair_order());
    answer_and_tick();
    // The scripted order is still set, yet the success verdict reaches the receiver without it;
    // only the repair verdict passes it on.
    sandbox_set("channel_repair_order", "text", "success");
    ASSERT_TRUE(class_tools::channel_repair_order());
    answer_and_tick();
    EXPECT_EQ(payments_.calls, (strings{"repair R-20240601", "success "}));
}

TEST_F(JniBridgePayments, AVerdictAfterASceneChangeIsDropped) {
    sandbox_set("pay_alipay", "delay", "30");
    struct_payment_order o = order(2);
    class_payment::buy_product(o);
    class_payment::reset();
    // Makes sure the delayed verdict has come in after the reset and before the tick that must
    // drop it.
    ASSERT_TRUE(sandbox_drain());
    tick();
    // The receiver is set again so that the empty list means the verdict itself is gone, and not
    // merely that nobody was listening.
    class_payment::set_callback(&payments_);
    tick();
    EXPECT_TRUE(payments_.calls.empty());
}

}  // namespace

// The host's device id is asked for until it gives one, then kept; the
// room-init data is exactly {"userid":<own id>} and other kinds send nothing.
TEST_F(JniBridgeCalls, DeviceIdIsAskedAgainUntilTheHostHasOne) {
    // A separate object, not the shared one, because the device id is kept per object and the
    // shared one may already hold an id.
    class_global_data* g = new class_global_data();
    auto device_id_calls = [] {
        int n = 0;
        for (const auto& call : sandbox_calls()) n += call[0] == "get_device_id";
        return n;
    };
    sandbox_set("get_device_id", "returns", "");
    sandbox_clear_log();
    EXPECT_EQ(g->get_mac(), "");
    EXPECT_EQ(g->get_mac(), "");
    EXPECT_EQ(device_id_calls(), 2) << "an empty answer is asked for again";
    sandbox_set("get_device_id", "returns", "dev-42");
    EXPECT_EQ(g->get_mac(), "dev-42");
    sandbox_set("get_device_id", "returns", "changed");
    EXPECT_EQ(g->get_mac(), "dev-42") << "a device id once given is kept";
    // Two calls met an empty answer and the third gave dev-42; the fourth get_mac was served from
    // the kept value and did not reach the host.
    EXPECT_EQ(device_id_calls(), 3);
    g->release();
}

TEST_F(JniBridgeCalls, RoomInitSendsExactlyTheUserId) {
    class_global_data* g = new class_global_data();
    // The number must show up in the JSON sent, which proves that the text is built from this
    // field and not from the caller's argument.
    g->self_user_data.user_id = 12345;
    sandbox_clear_log();
    g->send_data_to_android("room_init", "ignored data");
    g->send_data_to_android("room_exit", "x");
    g->send_data_to_android("", "");
    std::vector<std::vector<std::string>> sends;
    for (const auto& call : sandbox_calls())
        if (call[0] == "send_data_to_android") sends.push_back(call);
    // Asserted because the next line reads the first entry. The one call left is the room_init;
    // room_exit and the empty kind never reach the host.
    ASSERT_EQ(sends.size(), 1u) << "other kinds send nothing";
    EXPECT_EQ(sends[0], (std::vector<std::string>{"send_data_to_android", "room_init", "{\"userid\":12345}"}));
    g->release();
}
