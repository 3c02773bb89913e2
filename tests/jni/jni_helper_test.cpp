// The JNI support against a real Java VM: static calls by name and
// signature, texts in both directions, missing classes and methods, Java
// exceptions, thread attachment, and a Java thread's native call picked up
// on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/jni_helper.h"
#include "engine/main_queue.h"
#include "jni_probe_results.h"
#include "jni_test_vm.h"

namespace {

using engine::JniHelper;
using engine::JniMethodInfo;

constexpr const char* kProbe = "org/gamehall/test/JniProbe";
// The probe's greeting: Chinese text, a mahjong tile and an emoji (both
// outside the BMP).
const std::string kGreeting = "你好，牌友！\U0001F004 \U0001F600";

class JniHelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(jni_test::startTestJvm(), nullptr); }

    void SetUp() override {
        env_ = JniHelper::getEnv();
        ASSERT_NE(env_, nullptr);
    }
    void TearDown() override { EXPECT_FALSE(env_->ExceptionCheck()); }

    JNIEnv* env_ = nullptr;
};

TEST_F(JniHelperTest, StaticMethodReturnsChineseTextAndEmojiIntact) {
    std::string text;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(text, kProbe, "greeting", "()Ljava/lang/String;"));
    EXPECT_EQ(text, kGreeting);

    // Java sees the UTF-8 text as proper UTF-16 (surrogate pairs), not as
    // JNI's modified UTF-8.
    bool same = false;
    ASSERT_TRUE(JniHelper::callStaticBooleanMethod(same, kProbe, "same_as_greeting", "(Ljava/lang/String;)Z", kGreeting));
    EXPECT_TRUE(same);
    std::string measured;
    ASSERT_TRUE(JniHelper::callStaticStringMethod(measured, kProbe, "measure", "(Ljava/lang/String;)Ljava/lang/String;",
                                                  std::string("a\U0001F600\u724C")));
    EXPECT_EQ(measured, "4,3");
}

TEST_F(JniHelperTest, TextsSurviveTheRoundTrip) {
    const std::string texts[] = {
        "",
        "plain ascii",
        "牌局开始，请准备",
        "\U0001F004\U0001F600\U0001F3B2",
        std::string("nul\0inside", 10),
        "mixed 中文 and \U00010348 gothic",
    };
    for (const std::string& text : texts) {
        std::string back = "unchanged";
        ASSERT_TRUE(JniHelper::callStaticStringMethod(back, kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", text));
        EXPECT_EQ(back, text);
    }
    std::string fromNull = "unchanged";
    ASSERT_TRUE(JniHelper::callStaticStringMethod(fromNull, kProbe, "nothing", "()Ljava/lang/String;"));
    EXPECT_EQ(fromNull, "");

    int sum = 0;
    ASSERT_TRUE(JniHelper::callStaticIntMethod(sum, kProbe, "add", "(II)I", 40, 2));
    EXPECT_EQ(sum, 42);
}

TEST_F(JniHelperTest, MissingClassOrMethodIsReportedWithNothingPending) {
    struct Case {
        const char* className;
        const char* method;
        const char* signature;
    } cases[] = {
        {"org/gamehall/test/NoSuchClass", "greeting", "()Ljava/lang/String;"},
        {kProbe, "no_such_method", "()Ljava/lang/String;"},
        {kProbe, "greeting", "()I"},                      // right name, wrong signature
        {kProbe, "add", "(Ljava/lang/String;)I"},
        {"org.gamehall.test.JniProbe", "greeting", "()Ljava/lang/String;"},  // dots are not a class path
    };
    for (const Case& c : cases) {
        JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.className, c.method, c.signature)) << c.method;
        EXPECT_FALSE(env_->ExceptionCheck()) << c.className << "." << c.method << c.signature;
        EXPECT_EQ(info.classID, nullptr);
        int result = -7;
        EXPECT_FALSE(JniHelper::callStaticIntMethod(result, c.className, c.method, c.signature));
        EXPECT_EQ(result, -7);
    }
    // A method that throws: false, the result untouched, the exception cleared.
    int result = -7;
    EXPECT_FALSE(JniHelper::callStaticIntMethod(result, kProbe, "fail", "()I"));
    EXPECT_EQ(result, -7);
    EXPECT_FALSE(env_->ExceptionCheck());

    // The lookup that follows works.
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, kProbe, "add", "(II)I"));
    EXPECT_EQ(info.env->CallStaticIntMethod(info.classID, info.methodID, 1, 2), 3);
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(JniHelperTest, OtherThreadsAreAttachedAndDetachedAtExit) {
    std::string nameInside;
    int countInside = 0;
    std::thread worker([&] {
        ASSERT_NE(JniHelper::getEnv(), nullptr);
        JniHelper::callStaticStringMethod(nameInside, kProbe, "current_thread_name", "()Ljava/lang/String;");
        JniHelper::callStaticIntMethod(countInside, kProbe, "count_threads_named", "(Ljava/lang/String;)I",
                                       std::string("hall-native"));
    });
    worker.join();
    EXPECT_EQ(nameInside, "hall-native");
    EXPECT_EQ(countInside, 1);
    int countAfter = -1;
    ASSERT_TRUE(JniHelper::callStaticIntMethod(countAfter, kProbe, "count_threads_named", "(Ljava/lang/String;)I",
                                               std::string("hall-native")));
    EXPECT_EQ(countAfter, 0);
}

TEST_F(JniHelperTest, JavaThreadCallsANativeAndTheMainThreadPicksTheResultUp) {
    auto& queue = engine::MainQueue::instance();
    queue.clear();
    jni_probe_results().clear();
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(kProbe, "deliver_from_java_thread", "(ILjava/lang/String;)V", 7,
                                                kGreeting));
    // The Java thread posts; nothing runs until the main thread drains.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(queue.pending(), 1u);
    EXPECT_TRUE(jni_probe_results().empty());

    EXPECT_EQ(queue.drain(), 1u);
    ASSERT_EQ(jni_probe_results().size(), 1u);
    const jni_probe_result& result = jni_probe_results()[0];
    EXPECT_EQ(result.code, 7);
    EXPECT_EQ(result.text, kGreeting);
    EXPECT_NE(result.postedOn, std::this_thread::get_id());
    EXPECT_EQ(result.ranOn, std::this_thread::get_id());
}

TEST(JniTextConversion, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"abc", u"abc"},
        {"\xE7\x89\x8C", u"\u724C"},                       // 牌
        {"\xF0\x9F\x98\x80", u"\U0001F600"},               // a surrogate pair
        {"\x80x", u"\uFFFDx"},                             // stray continuation byte
        {"\xE7\x89", u"\uFFFD"},                           // cut off at the end
        {"\xE7\x89x", u"\uFFFDx"},                         // cut off before a plain byte
        {"\xC0\xAF", u"\uFFFD"},                           // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD"},                       // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},                   // beyond U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::jni::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
    // Unpaired surrogates coming from Java.
    const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00};
    EXPECT_EQ(engine::jni::utf16ToUtf8(lone, 4), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

}  // namespace
