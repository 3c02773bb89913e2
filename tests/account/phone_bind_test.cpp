// Binding and changing the phone: the masked placeholder, the checks of the
// change popup in their order, the number that travels as the request's
// tag, the bound-phone right, the award or the success toast, the reply
// texts and the countdown without brackets.
#include <algorithm>

#include "account_fixture.h"
#include "core/web_api.h"
#include "scenes/logon/UIPhoneBind.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"

namespace account_test {
namespace {

class PhoneBind : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        set_url(web_api::kSmsCode, "/code?phone={PHONE}&type={PHONE_TYPE}");
        set_url(web_api::kBindPhone, "/bind?phone={PHONE}&code={CODE}");
        set_url(web_api::kChangePhone, "/change?old={OLDPHONE}&phone={PHONE}&code={CODE}");
        set_url(web_api::kUserProps, "/props");
        http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
        http_.serve("/code", R"({"rescode":1})", "application/json");
    }
};

TEST_F(PhoneBind, OldNumberPlaceholder) {
    struct mask_case {
        const char* own;
        const char* placeholder;
    };
    // Only exactly 11 digits are masked, keeping the first three and the last four: 13800138000
    // becomes 138****8000. Ten digits, or 11 characters with a letter, get the same neutral text
    // as no number at all.
    const mask_case cases[] = {
        {"13800138000", "完善138****8000手机号码"},
        {"", "完善原手机号"},
        {"1380013800", "完善原手机号"},
        {"1380013800x", "完善原手机号"},
    };
    for (const mask_case& c : cases) {
        SCOPED_TRACE(c.own);
        EXPECT_EQ(UIPhoneChange::old_placeholder(c.own), c.placeholder);
        // The own number must be set before the popup is shown, because the placeholder is worked
        // out on opening.
        g()->self_user_data.phone = c.own;
        UIPhoneChange::ShowPhoneChange();
        EXPECT_STREQ(UIPhoneChange::Instance()->get_old_box()->get_input_box()->getPlaceHolder(), c.placeholder);
    }
}

TEST_F(PhoneBind, ChangeChecksInTheirOrder) {
    g()->self_user_data.phone = "13800138000";
    UIPhoneChange::ShowPhoneChange();
    advance(0.2);
    UIPhoneChange* popup = UIPhoneChange::Instance();
    struct change_case {
        const char* old_phone;
        const char* phone;
        const char* code;
        const char* ok_toast;
        const char* code_toast;  // the code button's answer
    };
    const change_case cases[] = {
        {"", "13900139000", "123456", "原手机号码不能为空", "请输入正确的原手机号码"},
        {"138****8000", "13900139000", "123456", "原手机号码格式不正确，请核对后再试", "请输入正确的原手机号码"},
        {"13800138000", "", "123456", "新手机号码不能为空", "手机号码不能为空"},
        {"13800138000", "1390013900", "123456", "新手机号码格式不正确，请核对后再试",
         "手机号码格式不正确，请核对后再试"},
        {"13800138000", "13900139000", "", "验证码不能为空", "验证码已发送到新手机号码中"},
        {"13700137000", "13900139000", "123456", "请输入正确的原手机号码", "请输入正确的原手机号码"},
        {"13800138000", "13800138000", "123456", "老号码与新号码相同，无需改绑", "老号码与新号码相同，无需改绑"},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(std::string(c.old_phone) + " " + c.phone + " " + c.code);
        UIHinting::clear_shown();
        type_into(popup->get_old_box(), c.old_phone);
        type_into(popup->get_phone_box(), c.phone);
        type_into(popup->get_code_box(), c.code);
        ASSERT_TRUE(tap(popup->get_ok()));
        EXPECT_EQ(toasts(), std::vector<std::string>{c.ok_toast});
        UIHinting::clear_shown();
        popup->get_code_button()->stopAllActions();
        popup->on_action_finish();
        ASSERT_TRUE(tap(popup->get_code_button()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(last_toast(), c.code_toast);
    }
    EXPECT_EQ(http_.hits("/change"), 0u);
    ASSERT_EQ(http_.requests("/code").size(), 1u);
    EXPECT_EQ(http_.requests("/code")[0].query, "phone=13900139000&type=3");
    EXPECT_EQ(popup->get_countdown()->getText(), "");  // stopped above; "%d" while counting
}

TEST_F(PhoneBind, WithoutAPhoneAChangeIsImpossible) {
    UIPhoneChange::ShowPhoneChange();
    advance(0.2);
    UIPhoneChange* popup = UIPhoneChange::Instance();
    type_into(popup->get_phone_box(), "13900139000");
    type_into(popup->get_code_box(), "123456");
    ASSERT_TRUE(tap(popup->get_code_button()));  // "" equals the empty own phone
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/code"), 1u);
    const std::string shown = popup->get_countdown()->getText();
    EXPECT_TRUE(shown == "60" || shown == "59") << shown;  // no brackets here
    ASSERT_TRUE(tap(popup->get_ok()));
    EXPECT_EQ(last_toast(), "原手机号码不能为空");
    EXPECT_EQ(http_.hits("/change"), 0u);
}

TEST_F(PhoneBind, BindRepliesAndTheTaggedNumber) {
    UIPhoneBind::ShowPhoneBind();
    advance(0.2);
    UIPhoneBind* popup = UIPhoneBind::Instance();
    save_shot("UIPhoneBind");
    struct reply_case {
        const char* body;
        int status;
        const char* toast;
    };
    const reply_case cases[] = {
        {"", 404, "绑定手机失败...(404)"},
        {"[", 200, "解析绑定手机失败..."},
        {R"({"rescode":2,"resmsg":"验证码错误"})", 200, "验证码错误(2)"},
    };
    type_into(popup->get_phone_box(), "13800138000");
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.toast);
        http_.serve("/bind", c.body, "application/json", c.status);
        type_into(popup->get_code_box(), "123456");
        ASSERT_TRUE(tap(popup->get_ok()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(last_toast(), c.toast);
        EXPECT_TRUE(popup->isTouchEnabled());
        EXPECT_EQ(g()->self_user_data.phone, "");
        EXPECT_FALSE(g()->select_user_right(UIPhoneBind::kBoundPhoneRight));
    }
    // The stored number is the one the request carried, not what the box
    // holds when the reply comes.
    http_.serveDelayed("/bind", std::chrono::milliseconds(200), R"({"rescode":1,"resdata":{}})");
    UIHinting::clear_shown();
    ASSERT_TRUE(tap(popup->get_ok()));
    type_into(popup->get_phone_box(), "13999999999");
    ASSERT_TRUE(testkit::settle());
    ASSERT_TRUE(testkit::frames_until([this] { return http_.hits("/props") == 1; }));
    EXPECT_EQ(http_.requests("/bind").back().query, "phone=13800138000&code=123456");
    EXPECT_EQ(g()->self_user_data.phone, "13800138000");
    EXPECT_TRUE(g()->select_user_right(UIPhoneBind::kBoundPhoneRight));
    EXPECT_EQ(toasts(), std::vector<std::string>{"手机绑定成功"});
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PhoneBind, ChangeSuccessShowsTheAwardAndKeepsTheRight) {
    g()->self_user_data.phone = "13800138000";
    g()->add_user_right(UIPhoneBind::kBoundPhoneRight);
    const uint32_t before = g()->self_user_data.user_right;
    http_.serve("/change", R"({"rescode":1,"resdata":{"geted_award":{"prop_award":[{"id":1,"cnt":500}]}}})",
                "application/json");
    UIPhoneChange::ShowPhoneChange();
    advance(0.2);
    UIPhoneChange* popup = UIPhoneChange::Instance();
    type_into(popup->get_old_box(), "13800138000");
    type_into(popup->get_phone_box(), "13900139000");
    type_into(popup->get_code_box(), "123456");
    save_shot("UIPhoneChange");
    ASSERT_TRUE(tap(popup->get_ok()));
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.requests("/change").back().query, "old=13800138000&phone=13900139000&code=123456");
    EXPECT_TRUE(toasts().empty());  // the award popup instead of the toast
    EXPECT_EQ(g()->self_user_data.phone, "13900139000");
    EXPECT_EQ(g()->self_user_data.user_right, before);
    // The next opening masks the new number and accepts it as the old one.
    UIPhoneChange::ShowPhoneChange();
    EXPECT_STREQ(popup->get_old_box()->get_input_box()->getPlaceHolder(), "完善139****9000手机号码");
}

// The code request and the binding each have their own call: a binding sent
// while the code is still on its way (the overlay lets a tap through once
// its lock time is over) leaves the code's reply to arrive.
TEST_F(PhoneBind, ACodeRequestAndABindingRunSideBySide) {
    http_.serveDelayed("/code", std::chrono::milliseconds(200), R"({"rescode":1})");
    http_.serve("/bind", R"({"rescode":1,"resdata":{}})", "application/json");
    UIPhoneBind::ShowPhoneBind();
    advance(0.2);
    UIPhoneBind* popup = UIPhoneBind::Instance();
    type_into(popup->get_phone_box(), "13800138000");
    type_into(popup->get_code_box(), "123456");
    ASSERT_TRUE(tap(popup->get_code_button()));
    popup->on_btn_ok(popup->get_ok(), engine::ui::Widget::TouchEventType::ENDED);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/code"), 1u);
    EXPECT_EQ(http_.hits("/bind"), 1u);
    const std::vector<std::string> shown = toasts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "手机绑定成功"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "验证码已发送..."), shown.end());
    EXPECT_EQ(g()->self_user_data.phone, "13800138000");
    EXPECT_NE(popup->get_countdown()->getText(), "");  // the code's countdown runs
}

}  // namespace
}  // namespace account_test
