// The phone-code login popup: the number and code rules of both buttons,
// the code request with its reply texts, the 60-second countdown that
// ignores taps and survives closing, the listener's kind 101.
#include "account_fixture.h"
#include "core/web_api.h"
#include "scenes/logon/UIPhoneLogon.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"

namespace account_test {
namespace {

// Drives the phone-code popup by typed text and taps, with canned replies served for the code
// request. SetUp opens the popup with a recording listener, and each test then reads the outcome
// from the toasts, the number of requests to /code, the listener's calls and the countdown label.
// The request helper does one full round from tap to handled reply, so it needs a valid number in
// the phone box and a code button that is not counting down.
class PhoneLogon : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // {PHONE} stands twice in the template, so the query check in CodeReplies also shows that
        // a repeated placeholder is filled in at both places.
        set_url(web_api::kSmsCode, "/code?phone={PHONE}&type={PHONE_TYPE}&again={PHONE}");
        UIPhoneLogon::ShowPhoneLogon(&listener_);
        advance(0.2);
        popup_ = UIPhoneLogon::Instance();
        ASSERT_NE(popup_, nullptr);
    }
    // One tap on the code button answered with body (or status).
    void request(const std::string& body, int status = 200) {
        // The reply is registered before the tap, so it is ready when the request goes out. A
        // failing ASSERT here leaves only this helper, not the calling test.
        http_.serve("/code", body, "application/json", status);
        ASSERT_TRUE(tap(popup_->get_code_button()));
        ASSERT_TRUE(testkit::settle());
    }
    phone_listener listener_;
    UIPhoneLogon* popup_ = nullptr;
};

TEST_F(PhoneLogon, NumberRulesOfBothButtons) {
    struct number_case {
        const char* phone;
        const char* toast;  // "" when it passes
    };
    // Ten and twelve digits flank the required eleven; the prefix, blank and letter rows fail on
    // their characters.
    const number_case cases[] = {
        {"", "手机号码不能为空"},
        {"+8613800138000", "手机号码格式不正确，请核对后再试"},
        {"138 0013 8000", "手机号码格式不正确，请核对后再试"},
        {"1380013800", "手机号码格式不正确，请核对后再试"},
        {"138001380001", "手机号码格式不正确，请核对后再试"},
        {"1380013800a", "手机号码格式不正确，请核对后再试"},
        {"13800138000", ""},
    };
    for (const number_case& c : cases) {
        SCOPED_TRACE(c.phone);
        EXPECT_EQ(UIPhoneLogon::phone_error(c.phone), c.toast);
        // The passing number is checked through phone_error alone: tapping with it would send a
        // request and spoil the zero hits expected at the end.
        if (*c.toast == '\0') continue;
        UIHinting::clear_shown();
        type_into(popup_->get_phone_box(), c.phone);
        // A well-formed code keeps the OK button's toast down to the number alone.
        type_into(popup_->get_code_box(), "123456");
        ASSERT_TRUE(tap(popup_->get_code_button()));
        ASSERT_TRUE(tap(popup_->get_ok()));
        // Two equal toasts, one for each tapped button, show that both apply the same number rule.
        EXPECT_EQ(toasts(), (std::vector<std::string>{c.toast, c.toast}));
    }
    EXPECT_EQ(http_.hits("/code"), 0u);
    EXPECT_TRUE(listener_.calls.empty());
}

TEST_F(PhoneLogon, CodeRulesAndTheListener) {
    struct code_case {
        const char* code;
        const char* toast;
    };
    // Five and seven digits flank the required six. The last two rows are six bytes long, so they
    // pass the length rule and reach the format message.
    const code_case cases[] = {
        {"", "验证码不能为空"},
        {"12345", "验证码长度不正确，请核对后再试"},
        {"1234567", "验证码长度不正确，请核对后再试"},
        {"12345a", "验证码格式不正确，请核对后再试"},
        {"验证", "验证码格式不正确，请核对后再试"},  // 6 bytes, not digits
    };
    type_into(popup_->get_phone_box(), "13800138000");
    for (const code_case& c : cases) {
        SCOPED_TRACE(c.code);
        UIHinting::clear_shown();
        type_into(popup_->get_code_box(), c.code);
        ASSERT_TRUE(tap(popup_->get_ok()));
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
    }
    EXPECT_TRUE(listener_.calls.empty());
    // No code was asked for here: the server decides.
    type_into(popup_->get_code_box(), "654321");
    save_shot("UIPhoneLogon");
    ASSERT_TRUE(tap(popup_->get_ok()));
    ASSERT_EQ(listener_.calls.size(), 1u);
    EXPECT_EQ(listener_.calls[0].kind, 101);
    EXPECT_EQ(listener_.calls[0].phone, "13800138000");
    EXPECT_EQ(listener_.calls[0].code, "654321");
    EXPECT_EQ(listener_.calls[0].extra, "");
    EXPECT_TRUE(popup_->isTouchEnabled());  // the listener hides it

    // Without a listener the checks run and nothing else happens.
    UIPhoneLogon::ShowPhoneLogon(nullptr);
    // Showing the popup again emptied the code box but kept the number, so only the code is typed
    // again. The call count staying at 1 shows that the earlier listener is no longer called.
    type_into(popup_->get_code_box(), "654321");
    ASSERT_TRUE(tap(popup_->get_ok()));
    EXPECT_EQ(listener_.calls.size(), 1u);
}

TEST_F(PhoneLogon, ShowPrefillsTheNumberAndEmptiesTheCode) {
    struct prefill_case {
        const char* typed;
        const char* own_phone;
        const char* expected;
    };
    // The desktop host gives no device number.
    const prefill_case cases[] = {
        {"13900000000", "13800138000", "13900000000"},
        {"", "13800138000", "13800138000"},
        {"", "", ""},
    };
    // The rows give the order of preference: a number already typed wins over the user's own, and
    // with neither the box stays empty.
    for (const prefill_case& c : cases) {
        SCOPED_TRACE(c.expected);
        type_into(popup_->get_phone_box(), c.typed);
        type_into(popup_->get_code_box(), "111111");
        g()->self_user_data.phone = c.own_phone;
        UIPhoneLogon::ShowPhoneLogon(&listener_);
        EXPECT_EQ(text_of(popup_->get_phone_box()), c.expected);
        EXPECT_EQ(text_of(popup_->get_code_box()), "");
    }
}

TEST_F(PhoneLogon, CodeReplies) {
    struct reply_case {
        const char* what;
        const char* body;
        int status;
        const char* toast;
        bool counting;
    };
    // The row that starts the countdown must stay last, because a counting button ignores taps and
    // a later row would send nothing. A missing rescode reads as 0 and counts as a refusal, hence
    // "无(0)".
    const reply_case cases[] = {
        {"server error", "oops", 500, "获取手机验证码失败...(500)", false},
        {"not json", "<html>", 200, "获取手机验证码失败...", false},
        {"refused", R"({"rescode":7,"resmsg":"太频繁"})", 200, "太频繁(7)", false},
        {"no rescode", R"({"resmsg":"无"})", 200, "无(0)", false},
        {"sent", R"({"rescode":1})", 200, "验证码已发送...", true},
    };
    type_into(popup_->get_phone_box(), "13800138000");
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        request(c.body, c.status);
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_EQ(!popup_->get_code_button()->isBright(), c.counting);
        EXPECT_FALSE(UILoading::Instance()->isVisible() && UILoading::Instance()->lock());
    }
    const auto sent = http_.requests("/code");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().query, "phone=13800138000&type=2&again=13800138000");
}

// The label shows 60 less the whole seconds since the reply. The waits add up to 11.2 s at "(49)",
// 59.2 s at "(1)" and 60.2 s when the label empties and the button is bright again.
TEST_F(PhoneLogon, CountdownIgnoresTapsForSixtySecondsAndSurvivesClosing) {
    type_into(popup_->get_phone_box(), "13800138000");
    request(R"({"rescode":1})");
    ASSERT_EQ(http_.hits("/code"), 1u);
    EXPECT_EQ(popup_->get_countdown()->getText(), "(60)");
    save_shot("UIPhoneLogon_countdown");
    advance(1.0);
    EXPECT_EQ(popup_->get_countdown()->getText(), "(59)");

    // Closing and reopening neither stops nor restarts it.
    popup_->setVisible(false);
    advance(10.0);
    UIPhoneLogon::ShowPhoneLogon(&listener_);
    advance(0.2);
    EXPECT_EQ(popup_->get_countdown()->getText(), "(49)");
    // The tap itself succeeds even while counting; that it is ignored shows only in the unchanged
    // hit count after the short wait.
    ASSERT_TRUE(tap(popup_->get_code_button()));
    advance(0.5);
    EXPECT_EQ(http_.hits("/code"), 1u);

    advance(47.5);  // 59.x s after the reply
    EXPECT_EQ(popup_->get_countdown()->getText(), "(1)");
    EXPECT_FALSE(popup_->get_code_button()->isBright());
    advance(1.0);
    EXPECT_EQ(popup_->get_countdown()->getText(), "");
    EXPECT_TRUE(popup_->get_code_button()->isBright());
    request(R"({"rescode":1})");
    EXPECT_EQ(http_.hits("/code"), 2u);
}

}  // namespace
}  // namespace account_test
