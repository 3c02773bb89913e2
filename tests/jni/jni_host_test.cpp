// The host's Java helper class as the core reaches it: found by the class
// path of the build setting, with every static method under its name and
// signature, loading the same libhall.so that the program runs on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/jni_helper.h"
#include "engine/main_queue.h"
#include "jni_test_vm.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

// Comes from the build setting and is written with slashes; the same text drives the lookups here
// and the expected native name at the end, so both follow one setting.
constexpr const char* kHelper = HALL_JAVA_HELPER_CLASS;

// Two levels are needed because # turns its argument into text unexpanded. The outer macro expands
// HALL_JNI_NATIVE(...) first; with one level the result would be the macro call itself as text.
#define HALL_TEST_STRINGIFY_(x) #x
#define HALL_TEST_STRINGIFY(x) HALL_TEST_STRINGIFY_(x)

class JniHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(jni_test::startTestJvm(), nullptr); }
};

TEST_F(JniHostTest, HelperClassAnswersEveryStaticMethodByNameAndSignature) {
    constexpr const char* S = "Ljava/lang/String;";
    const std::string s = S;
    const std::string pay = "(" + s + s + s + s + s + s + ")V";
    const std::pair<std::string, std::string> methods[] = {
        {"get_plugin_version", "()I"},
        {"show_messagebox", "(" + s + s + "I)V"},
        {"get_device_id", "()" + s},
        {"get_device_name", "()" + s},
        {"get_phone_number", "()" + s},
        {"get_wifi_status", "()Z"},
        {"get_wifi_connect", "()Z"},
        {"get_install_status", "(" + s + ")Z"},
        {"get_curr_battery", "()I"},
        {"show_url", "(" + s + ")Z"},
        {"open_url", "(" + s + ")Z"},
        {"run_url", "(" + s + ")Z"},
        {"send_sms", "(" + s + s + ")Z"},
        {"create_custom_image", "(II)Z"},
        {"set_copy_string", "(" + s + ")Z"},
        {"get_copy_string", "()" + s},
        {"wechat_login", "()Z"},
        {"channel_login", "()Z"},
        {"channel_logout", "()Z"},
        {"third_party_init", "()Z"},
        {"channel_repair_order", "()Z"},
        {"share_wechat", "(" + s + s + s + s + "I)Z"},
        {"share_wechat_image", "(" + s + "I)Z"},
        {"share_wechat_program", "(" + s + s + s + s + s + s + "I)Z"},
        {"launch_wechat_program", "(" + s + s + ")Z"},
        {"get_phone_abi", "()" + s},
        {"get_partner_app_account", "()Z"},
        {"set_partner_app_account", "(" + s + s + ")Z"},
        {"open_app_details", "()Z"},
        {"get_permissions_check", "(" + s + ")Z"},
        {"request_permissions", "(" + s + ")Z"},
        {"send_data_to_android", "(" + s + s + ")Z"},
        {"start_ads_kit", "()Z"},
        {"notice_game_start", "()V"},
        {"notice_game_end", "()V"},
        {"bool_install_packagename", "(" + s + ")Z"},
        {"bool_delete_app_by_name", "(" + s + ")Z"},
        {"get_install_plugin", "()Z"},
        {"get_phone_model", "()" + s},
        {"get_phone_version", "()" + s},
        {"pay_weixinpay", pay},
        {"pay_alipay", pay},
        {"channel_pay", pay},
    };
    // The loop only looks the methods up and runs none of them, so entries such as send_sms or
    // open_url have no effect here. EXPECT keeps it going after a miss, and the message names each
    // entry that failed.
    for (const auto& [name, signature] : methods) {
        JniMethodInfo info;
        EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, kHelper, name.c_str(), signature.c_str()))
            << name << signature;
        // A successful lookup hands over a local class reference that the caller has to delete.
        // Control does not return to Java between the rounds, so undeleted references would pile
        // up over the table.
        if (info.classID != nullptr) info.env->DeleteLocalRef(info.classID);
    }

    int version = 0;
    ASSERT_TRUE(JniHelper::callStaticIntMethod(version, kHelper, "get_plugin_version", "()I"));
    EXPECT_EQ(version, 1011);
}

TEST_F(JniHostTest, ClipboardAndDeviceValuesOfTheDesktop) {
    bool stored = false;
    // The tile U+1F004 lies outside the BMP and is a surrogate pair in Java, so the round trip
    // covers more than the Chinese text. Both out values start in a state that fails the checks if
    // a call leaves them unset.
    ASSERT_TRUE(JniHelper::callStaticBooleanMethod(stored, kHelper, "set_copy_string", "(Ljava/lang/String;)Z",
                                                   std::string("房间号 8848 \U0001F004")));
    EXPECT_TRUE(stored);
    std::string pasted;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(pasted, kHelper, "get_copy_string", "()Ljava/lang/String;"));
    EXPECT_EQ(pasted, "房间号 8848 \U0001F004");

    std::string name;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(name, kHelper, "get_device_name", "()Ljava/lang/String;"));
    // The name depends on the machine, so only its presence is checked.
    EXPECT_FALSE(name.empty());
}

TEST_F(JniHostTest, HelperLoadsTheLibraryThisProgramRunsOn) {
    // Using the class runs its System.load of the hall.native.library path.
    int version = 0;
    // Must come before the dlopen calls below: they find only libraries already loaded, and using
    // the class is what makes Java load its copy.
    ASSERT_TRUE(JniHelper::callStaticIntMethod(version, kHelper, "get_plugin_version", "()I"));

    // The library that holds this program's main-thread queue ...
    Dl_info own{};
    // dladdr reports the file that contains the given address. Unlike many calls of its kind it
    // returns 0 on failure, hence the comparison with 0.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&engine::MainQueue::instance), &own), 0);
    // RTLD_NOLOAD loads nothing: it gives a handle if the library is already in the process and
    // null otherwise, so the check cannot create the state it looks for.
    void* ownHandle = dlopen(own.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    // ... is the one Java loaded: the same handle, so one copy of everything.
    void* javaHandle = dlopen(HALL_NATIVE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(ownHandle, nullptr);
    // Two copies would each have their own MainQueue, and what a native posts from Java would
    // never reach the queue drained by the program.
    EXPECT_EQ(ownHandle, javaHandle);
    EXPECT_NE(dlsym(ownHandle, "JNI_OnLoad"), nullptr);
    // Each successful dlopen adds a reference, with RTLD_NOLOAD too. These closes give back just
    // those two, so the library stays loaded.
    dlclose(ownHandle);
    dlclose(javaHandle);
}

TEST(JniNativeNames, NativesAreNamedForTheConfiguredHelperClass) {
    // The JNI rule: "Java_", the class path with '_' as "_1" and '/' as '_',
    // '_', the method name.
    std::string expected = "Java_";
    // For example "org/a_b" becomes "org_a_1b". Without the "_1" escape, "a/b" and "a_b" would
    // give the same symbol.
    for (const char* p = HALL_JAVA_HELPER_CLASS; *p != '\0'; ++p) {
        if (*p == '_') {
            expected += "_1";
        } else if (*p == '/') {
            expected += '_';
        } else {
            expected += *p;
        }
    }
    expected += "_nativenoticecallback";
    // Compares names as text, without calling the native. A mismatch would otherwise show only
    // when Java first calls the method and finds no symbol for it.
    EXPECT_EQ(HALL_TEST_STRINGIFY(HALL_JNI_NATIVE(nativenoticecallback)), expected);
}

}  // namespace
