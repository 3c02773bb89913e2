// A program whose Java VM holds a host variant without get_plugin_version in
// place of the desktop host: the missing method is reported as missing, the
// methods it has still answer.
#include <gtest/gtest.h>

#include <string>

#include "engine/jni_helper.h"
#include "jni_test_vm.h"

namespace {

using engine::JniHelper;

TEST(JniLegacyHost, MissingBridgeVersionMethodIsReportedAndOthersAnswer) {
    ASSERT_NE(jni_test::startTestJvm(), nullptr);
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);

    int version = -1;
    EXPECT_FALSE(JniHelper::callStaticIntMethod(version, HALL_JAVA_HELPER_CLASS, "get_plugin_version", "()I"));
    EXPECT_EQ(version, -1);
    EXPECT_FALSE(env->ExceptionCheck());

    std::string name;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(name, HALL_JAVA_HELPER_CLASS, "get_device_name", "()Ljava/lang/String;"));
    EXPECT_EQ(name, "legacy-host");
}

}  // namespace
