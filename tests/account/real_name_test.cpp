// Real-name verification: the input checks (boxes emptied every time), the
// adult cutoff by calendar date, the rights after a reply, the minor's hint,
// the masked view by channel, and closing when verification is required.
#include <cstdlib>
#include <ctime>

#include "account_fixture.h"
#include "core/web_api.h"
#include "engine/director.h"
#include "scenes/logon/UIRealName.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace account_test {
namespace {

// Checks the real-name form, the minor's hint and the masked view against canned server replies.
// The rules are tested directly through static functions and again through the screens, whose
// results land in toasts, visible panels and the user rights of the shared state object. SetUp
// sets the process's time zone to UTC, so that these noon timestamps give the same calendar dates
// on every machine, and TearDown puts the old zone back.
constexpr int64_t k20261227 = 1798372800;  // 2026-12-27 12:00 UTC
constexpr int64_t k20240229 = 1709208000;  // 2024-02-29 12:00 UTC
constexpr int64_t k20250101 = 1735732800;  // 2025-01-01 12:00 UTC

class RealName : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        const char* tz = std::getenv("TZ");
        // The value is copied before setenv, which may invalidate the pointer from getenv. The
        // separate flag tells an unset TZ from an empty one, so that TearDown can restore either.
        saved_tz_ = tz != nullptr ? tz : "";
        had_tz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        set_url(web_api::kRealName, "/verify?id={NEWIDCARD}&name={REALNAME}");
        set_url(web_api::kRealNameQuery, "/query");
        set_url(web_api::kUserProps, "/props");
        http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
    }
    void TearDown() override {
        if (had_tz_) {
            setenv("TZ", saved_tz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        // Undoes the module bit that the closing test switches on; left set, it would make
        // verification required in later tests.
        g()->set_server_module2(0);
        AccountTest::TearDown();
    }
    // Types into the form and taps OK without opening it, so the caller must have shown it first.
    // Both boxes are filled on each call because a refused input empties them.
    void submit(const std::string& name, const std::string& id) {
        UIRealName* form = UIRealName::Instance();
        type_into(form->get_name_box(), name);
        type_into(form->get_id_box(), id);
        ASSERT_TRUE(tap(form->get_ok()));
    }
    std::string saved_tz_;
    bool had_tz_ = false;
};

TEST_F(RealName, InputChecksEmptyTheBoxes) {
    struct input_case {
        const char* name;
        const char* id;
        const char* toast;
    };
    const input_case cases[] = {
        {"", "110101200001011234", "请输入您的真实姓名"},
        {"张三", "", "请输入您的身份证号码"},
        {"张 三", "110101200001011234", "姓名格式不正确"},
        {"张三.", "110101200001011234", "姓名格式不正确"},
        {"张三", "110101-20000101", "身份证格式不正确"},
        {"张三", "11010120000101123中", "身份证格式不正确"},
    };
    UIRealName::ShowRealName(false);
    advance(0.2);
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.toast);
        // The same row is checked twice: here as a plain rule, then through the form, which must
        // show exactly that one toast.
        EXPECT_EQ(UIRealName::input_error(c.name, c.id), c.toast);
        UIHinting::clear_shown();
        submit(c.name, c.id);
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(text_of(UIRealName::Instance()->get_name_box()), "");
        EXPECT_EQ(text_of(UIRealName::Instance()->get_id_box()), "");
    }
    // A final X is accepted in place of the last digit.
    EXPECT_EQ(UIRealName::input_error("张三", "11010120000101123X"), "");
    EXPECT_EQ(http_.hits("/verify"), 0u);
}

TEST_F(RealName, AdultCutoffIsTheCalendarDateEighteenYearsBack) {
    EXPECT_EQ(UIRealName::adult_cutoff(k20261227), "20081227");
    // 2006 has no 29 February, so the leap day falls back to the 28th rather than moving on to 1
    // March.
    EXPECT_EQ(UIRealName::adult_cutoff(k20240229), "20060228");
    EXPECT_EQ(UIRealName::adult_cutoff(k20250101), "20070101");
    struct adult_case {
        const char* id;
        int64_t now;
        const char* test_char;
        bool adult;
    };
    // Characters 7 to 14 are the birth date as yyyymmdd and must be strictly before the cutoff:
    // for k20261227 that is "20081227", so "20081226" is adult and "20081227" is not. The
    // 14-character row holds "20000101", early enough by date, and still fails for its length.
    const adult_case cases[] = {
        {"110101200812261234", k20261227, "", true},    // one day before the cutoff
        {"110101200812271234", k20261227, "", false},   // equal to it
        {"110101200812281234", k20261227, "", false},
        {"110101200602271234", k20240229, "", true},
        {"110101200602281234", k20240229, "", false},
        {"110101199001011", k20261227, "", true},       // 15 characters: 7 to 14 read the same way
        {"11010120000101", k20261227, "", false},       // 14 characters: never
        {"T", k20261227, "T", true},                    // the test character, when set
        {"T", k20261227, "", false},
    };
    for (const adult_case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(UIRealName::is_adult(c.id, c.now, c.test_char), c.adult);
    }
    // Release builds have no test character.
    engine::Director::getInstance()->setBetaVersion(false);
    // With an empty test character the id "T" is not adult, as the last row above shows.
    EXPECT_EQ(UIRealName::test_character(), "");
}

TEST_F(RealName, RepliesSetTheRightsAndTheHint) {
    struct reply_case {
        const char* what;
        const char* id;
        const char* body;
        int status;
        bool real_name;
        bool adult;
        const char* last_toast;
        bool hint;
    };
    const reply_case cases[] = {
        {"transfer failed", "110101199001011234", "", 500, false, false, "实名认证失败...(500)", false},
        {"not json", "110101199001011234", "x", 200, false, false, "解析实名认证失败...", false},
        {"refused", "110101199001011234", R"({"rescode":5,"resmsg":"信息不匹配"})", 200, false, false,
         "信息不匹配(5)", false},
        {"minor", "110101201501011234", R"({"rescode":1,"resmsg":"已认证","resdata":{}})", 200, true, false,
         "已认证", true},
        {"adult", "110101199001011234", R"({"rescode":1,"resmsg":"已认证","resdata":{"status":1}})", 200, true,
         true, "实名信息提交成功，祝您游戏愉快！", false},
    };
    // Fixes the server's clock for the age check, so the rows do not change their result as real
    // time passes. The value still fits in 32 bits.
    g()->set_server_time(static_cast<int32_t>(k20261227));
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->self_user_data.user_right = UIRealName::kAdultRight;  // cleared by every success
        UIHinting::clear_shown();
        http_.serve("/verify", c.body, "application/json", c.status);
        UIRealName::ShowRealName(false);
        advance(0.2);
        submit("张三", c.id);
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(last_toast(), c.last_toast);
        // The assignment at the top of the loop left only the adult right set, so a real-name
        // right found here comes from this row's reply.
        EXPECT_EQ(g()->select_user_right(UIRealName::kRealNameRight), c.real_name);
        if (c.real_name) {
            EXPECT_EQ(g()->select_user_right(UIRealName::kAdultRight), c.adult);
            EXPECT_FALSE(UIRealName::Instance()->isVisible());
        } else {
            // A failed reply leaves the rights as they were: the adult right given before the
            // request is still there, and the form stays open for another try.
            EXPECT_TRUE(g()->select_user_right(UIRealName::kAdultRight));
            EXPECT_TRUE(UIRealName::Instance()->isTouchEnabled());
        }
        // The adult row follows the minor one, so it also shows that a hint opened earlier does
        // not stay up.
        EXPECT_EQ(UIRealNameHint::Instance()->isTouchEnabled(), c.hint);
        if (c.hint) {
            EXPECT_TRUE(UIRealNameHint::Instance()->get_real_name()->isVisible());
            save_shot("UIRealNameHint");
        }
    }
    // The last request is the adult row's; its id and name must both have replaced their
    // placeholders.
    EXPECT_EQ(http_.requests("/verify").back().query, "id=110101199001011234&name=张三");
}

TEST_F(RealName, ClosingAsksToLogOutOnlyWhenRequired) {
    UIRealName::ShowRealName(true);
    advance(0.2);
    UIRealName* form = UIRealName::Instance();
    EXPECT_FALSE(form->get_close()->isVisible());
    save_shot("UIRealName");
    engine::testing::pressBack();
    advance(0.3);
    EXPECT_FALSE(form->isVisible());  // not required: the back key hides it

    g()->set_server_module2(1);
    g()->set_local_module();
    // Confirms that the two calls above really switched the bit on; the rest of the test depends
    // on verification being required.
    ASSERT_TRUE(g()->have_module2(1));
    UIRealName::ShowRealName(false);
    advance(0.2);
    ASSERT_TRUE(tap(form->get_close()));
    advance(0.2);
    UIMessageBox* box = top_message_box();
    ASSERT_NE(box, nullptr);
    // Cancelling closes only the question: the form stays usable, and the back key then has to
    // raise the question again.
    ASSERT_TRUE(tap(box->get_cancel()));
    advance(0.5);
    EXPECT_TRUE(form->isTouchEnabled());
    engine::testing::pressBack();
    advance(0.2);
    // Fetched anew, since the first box was already answered with cancel.
    box = top_message_box();
    ASSERT_NE(box, nullptr);
    // Set to 1 beforehand so that the 0 read at the end must come from the OK tap; the default of
    // -1 there would reveal a value that was removed instead.
    g()->set_temp_value("auth_auto", 1);
    ASSERT_TRUE(tap(box->get_ok()));
    advance(0.5);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene()->getDescription(), "scene_update");
    EXPECT_EQ(g()->get_temp_value("auth_auto", -1), 0);
}

TEST_F(RealName, MasksOfTheView) {
    struct mask_case {
        const char* in;
        const char* name;
        const char* number;
    };
    // Masking counts characters, not bytes: the three characters of "张三丰" take nine bytes in UTF-8
    // but give two stars. A name keeps its first character. A number keeps the first four and last
    // two, so six or fewer stay as they are, seven give "1234*67" and eighteen get twelve stars.
    const mask_case cases[] = {
        {"张", "张", "张"},
        {"张三丰", "张**", "张三丰"},
        {"110101199001011234", "1*****************", "1101************34"},
        {"123456", "1*****", "123456"},
        {"1234567", "1******", "1234*67"},
        {"", "", ""},
    };
    for (const mask_case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UIShowRealName::mask_name(c.in), c.name);
        EXPECT_EQ(UIShowRealName::mask_number(c.in), c.number);
    }
    // Walks through the unlisted channels as well, so a channel added by mistake within this range
    // fails too.
    for (int channel = 0; channel <= 30; ++channel) {
        const bool listed = channel == 3 || channel == 4 || channel == 8 || channel == 10 || channel == 13 ||
                            channel == 16 || channel == 17 || channel == 24 || channel == 27;
        EXPECT_EQ(UIShowRealName::confirm_channel(channel), listed) << channel;
    }
}

TEST_F(RealName, ViewShowsTheDetailsOrThePartnerPanel) {
    http_.serve("/query", R"({"rescode":1,"resdata":{"isThird":false,"realname":"张三丰","realnum":"110101199001011234"}})",
                "application/json");
    UIShowRealName::ShowRealName();
    UIShowRealName* view = UIShowRealName::Instance();
    // The details stay hidden until the reply arrives, because only its isThird tells which of the
    // two panels to show.
    EXPECT_FALSE(view->get_details_panel()->isVisible());
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(view->get_details_panel()->isVisible());
    EXPECT_FALSE(view->get_partner_panel()->isVisible());
    EXPECT_EQ(view->get_name()->getText(), "张**");
    EXPECT_EQ(view->get_number()->getText(), "1101************34");
    EXPECT_EQ(view->get_ok()->isVisible(), UIShowRealName::confirm_channel(g()->get_channel_id()));
    // Exactly one of the two buttons is visible, whichever way the channel decides.
    EXPECT_NE(view->get_ok()->isVisible(), view->get_again()->isVisible());
    save_shot("UIShowRealName");

    http_.serve("/query", R"({"rescode":1,"resdata":{"isThird":true}})", "application/json");
    // Showing the same view again sends a new query, and its reply must swap the panels, hiding
    // the details left from the first one.
    view->show();
    ASSERT_TRUE(testkit::settle());
    EXPECT_TRUE(view->get_partner_panel()->isVisible());
    EXPECT_FALSE(view->get_details_panel()->isVisible());

    http_.serve("/query", "broken", "application/json");
    view->show();
    ASSERT_TRUE(testkit::settle());
    // Nothing in this test clears the list of toasts, so the two successful replies must have been
    // silent as well.
    EXPECT_TRUE(UIHinting::shown().empty());  // failures are silent
}

}  // namespace
}  // namespace account_test
