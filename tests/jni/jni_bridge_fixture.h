// Fixture of the bridge tests that run on a real Java VM: the program's VM
// with its host jar, a fresh sandbox, empty result slots and payment queue,
// and the feature words that the shares and the channel pay read.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "bridge_test_support.h"
#include "core/class_global_data.h"
#include "jni_test_vm.h"
#include "platform/java_results.h"
#include "platform/class_payment.h"
#include "ui/kit/UIHinting.h"

namespace bridge_test {

constexpr uint32_t kModuleWechatShare = 4;
constexpr uint32_t kAuthChannelLogin = 16;

class JniBridge : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(jni_test::startTestJvm(), nullptr); }

    void SetUp() override {
        sandbox_reset();
        class_tools::init();
        class_payment::init();
        UIHinting::clear_shown();
        // Area 1, channel 3: a build whose logins include the channel SDK.
        ASSERT_TRUE(g()->load_build_parameters("<configs><config name=\"channelid\" value=\"3\"/></configs>"));
        g()->set_local_module();
        set_words(kModuleWechatShare, kAuthChannelLogin);
        g()->set_temp_value("bool_channel_login", 0);
        picture_ = ::testing::TempDir() + "bridge_picture.png";
        std::ofstream(picture_) << "png";
    }

    void TearDown() override {
        EXPECT_TRUE(sandbox_drain());
        sandbox_reset();  // later tests of the program find the default host
        class_tools::reset();
        class_payment::reset();
        tick();
        engine::AutoreleasePool::instance().clear();  // the posted notice texts
        EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck()) << "a Java exception was left pending";
    }

    static class_global_data* g() { return get_share_global_data(); }
    static void set_words(uint32_t module, uint32_t auth) {
        g()->set_server_module(module);
        g()->set_server_module_auth(auth);
    }
    // One driver tick of the bridge: payments first, then the Java results.
    static void tick() {
        class_payment::on_update();
        class_tools::on_update();
    }
    // Lets the host's answers arrive, then ticks.
    static void answer_and_tick() {
        ASSERT_TRUE(sandbox_drain());
        tick();
    }

public:
    std::string picture_;
};

// Records the verdicts that reach the payment receiver.
class payment_recorder : public class_payment_callback {
public:
    void payment_success(std::string order) override { calls.push_back("success " + order); }
    void payment_fail(std::string order) override { calls.push_back("fail " + order); }
    void payment_repair(std::string order) override { calls.push_back("repair " + order); }
    std::vector<std::string> calls;
};

}  // namespace bridge_test
