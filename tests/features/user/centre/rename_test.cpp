// The rename popup: the checks of a typed nickname in their order, the
// request with the encoded nickname and the chosen sex, each reply's text,
// a success that reaches the own record, the listeners and the account
// list, and a late reply that stores what was sent, not what was typed since.
#include <condition_variable>
#include <mutex>

#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "features/user/UIChangeName.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILoading.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;
using account_test::SelfDataRecorder;

// Sets up an own record, opens the popup on it and offers submit() to fill in and send the form.
// Each test that submits supplies its own /rename reply.
class Rename : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        set_url(web_api::kChangeNickname, "/rename?nickname={NEWNICKNAME}&sex={NEWSEX}");
        set_url(web_api::kUserProps, "/props");
        http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
        // The record has to be complete before the popup is shown, since the popup takes its
        // chosen sex from it. The nickname and the sex are also what the unchanged cases are
        // compared with.
        g()->self_user_data.user_id = 10003;
        g()->self_user_data.account = "demo3";
        g()->self_user_data.password = "hall-demo-3";
        g()->self_user_data.nickname = "yk10003";
        g()->self_user_data.face_sex = 1;
        UIChangeName::ShowChangeName();
        advance(0.2);
        popup_ = UIChangeName::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use popup_
        // without checking it again.
        ASSERT_NE(popup_, nullptr);
    }
    void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // Types text, picks a sex by its box and presses OK.
    void submit(const std::string& text, int sex) {
        // The sex box is tapped after the text has been typed and before OK, so the request
        // carries both. Any sex other than kBoy taps the girl's box.
        type_into(popup_->get_edit_box(), text);
        ASSERT_TRUE(tap(sex == UIChangeName::kBoy ? popup_->get_boy_box() : popup_->get_girl_box()));
        ASSERT_TRUE(tap(popup_->get_ok()));
    }
    UIChangeName* popup_ = nullptr;
};

TEST_F(Rename, ChecksInTheirOrder) {
    // The server refuses every request, so the popup stays open and the own record keeps its
    // nickname. That way each case starts from the same data.
    http_.serve("/rename", R"({"rescode":2,"resmsg":"no"})", "application/json");
    struct check_case {
        const char* what;
        std::string text;
        int sex;
        const char* toast;  // "" : sent
        bool closes;
    };
    // Each of these characters takes three bytes in UTF-8, so eight make 24 and nine make 27. The
    // cases below agree with a limit counted in bytes: eight pass and nine do not.
    const std::string eight_chinese = "一二三四五六七八";
    // The last two rows show that the form counts as unchanged only if name and sex are both the
    // same: it then closes without a request, while another sex alone is sent. The cut sequence
    // holds two bytes of a three-byte character. The order matters too: the check after the loop
    // reads the second request, which is the one with eight Chinese characters because the 25
    // letters are never sent.
    const check_case cases[] = {
        {"24 ASCII", std::string(24, 'a'), 1, "", false},
        {"25 ASCII", std::string(25, 'a'), 1, "昵称不能超过24个字符", false},
        {"8 Chinese", eight_chinese, 1, "", false},
        {"9 Chinese", eight_chinese + "九", 1, "昵称不能超过24个字符", false},
        {"space", "ab cd", 1, "昵称中不允许包含特殊字符", false},
        {"underscore", "ab_cd", 1, "昵称中不允许包含特殊字符", false},
        {"exclamation", "abcd!", 1, "昵称中不允许包含特殊字符", false},
        {"Chinese and digits", "小明123", 1, "", false},
        // Characters GBK has no code for, and bytes that are no UTF-8: the
        // kept name would be cut there.
        {"an emoji first", "\xF0\x9F\x98\x80玩家", 1, "昵称中不允许包含特殊字符", false},
        {"an emoji last", "玩家\xF0\x9F\x98\x80", 1, "昵称中不允许包含特殊字符", false},
        {"invalid UTF-8", "玩\xFF家", 1, "昵称中不允许包含特殊字符", false},
        {"a cut sequence", "玩家\xE4\xB8", 1, "昵称中不允许包含特殊字符", false},
        {"empty", "", 1, "昵称不能为空", false},
        {"unchanged", "yk10003", 1, "", true},
        {"unchanged, other sex", "yk10003", 0, "", false},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        // Shown again for every case, as the unchanged one closes the popup, and a new showing
        // takes the sex from the record again.
        UIChangeName::ShowChangeName();
        advance(0.2);
        // The counter runs on over the cases, so a request is recognised by its growth.
        const size_t sent_before = http_.hits("/rename");
        submit(c.text, c.sex);
        ASSERT_TRUE(testkit::settle());
        const bool sent = http_.hits("/rename") > sent_before;
        // There are three outcomes: closed without a request or a toast, stopped by a check with a
        // toast and the popup still open, or sent.
        if (c.closes) {
            EXPECT_FALSE(popup_->isVisible());
            EXPECT_FALSE(sent);
            EXPECT_TRUE(toasts().empty());
        } else if (*c.toast != '\0') {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_FALSE(sent);
            EXPECT_TRUE(popup_->isVisible());
        } else {
            ASSERT_TRUE(sent);
            const std::string query = http_.requests("/rename").back().query;
            // The expected query is built with the same encoder, so this checks which values are
            // sent and where; the encoding itself is checked once after the loop.
            EXPECT_EQ(query, "nickname=" + class_tools::url_encode(c.text) + "&sex=" + std::to_string(c.sex));
        }
        // The check function must agree with the form. It also returns no error for the unchanged
        // name, since closing without a request is not a failure.
        EXPECT_EQ(UIChangeName::nickname_error(c.text).empty(), *c.toast == '\0');
    }
    // A Chinese nickname is sent percent-encoded.
    EXPECT_NE(http_.requests("/rename")[1].query.find("%E4%B8%80"), std::string::npos);
    EXPECT_EQ(g()->self_user_data.nickname, "yk10003");
}

TEST_F(Rename, HooksFollowTheTappedBoxAndTheOwnSex) {
    EXPECT_TRUE(popup_->get_boy_hook()->isVisible());
    EXPECT_FALSE(popup_->get_girl_hook()->isVisible());
    // A tap on the box already chosen must leave it chosen: the two boxes act as a choice of one,
    // not as switches.
    ASSERT_TRUE(tap(popup_->get_boy_box()));
    EXPECT_TRUE(popup_->get_boy_hook()->isVisible());
    EXPECT_FALSE(popup_->get_girl_hook()->isVisible());
    ASSERT_TRUE(tap(popup_->get_girl_box()));
    EXPECT_FALSE(popup_->get_boy_hook()->isVisible());
    EXPECT_TRUE(popup_->get_girl_hook()->isVisible());
    EXPECT_EQ(popup_->chosen_sex(), UIChangeName::kGirl);
    // A new showing takes the own sex again.
    g()->self_user_data.face_sex = 1;
    UIChangeName::ShowChangeName();
    EXPECT_TRUE(popup_->get_boy_hook()->isVisible());
    EXPECT_FALSE(popup_->get_girl_hook()->isVisible());
}

TEST_F(Rename, FailedRepliesKeepTheOwnData) {
    struct reply_case {
        const char* what;
        const char* body;
        int status;
        const char* toast;
    };
    // A failed transfer shows its HTTP status, and a body that is no JSON object gives the parse
    // text. The string "1" is not accepted as the success code 1, so that reply only shows its
    // message. A message that is not a string becomes an empty toast.
    const reply_case cases[] = {
        {"transfer failed", "", 500, "修改昵称失败...(500)"},
        {"not json", "<html>", 200, "解析修改昵称失败..."},
        {"no object", "[1]", 200, "解析修改昵称失败..."},
        {"refused", R"({"rescode":2,"resmsg":"该昵称已被使用"})", 200, "该昵称已被使用"},
        {"rescode of the wrong type", R"({"rescode":"1","resmsg":"x"})", 200, "x"},
        {"resmsg of the wrong type", R"({"rescode":3,"resmsg":7})", 200, ""},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.what);
        UIHinting::clear_shown();
        http_.serve("/rename", c.body, "application/json", c.status);
        // Both the name and the sex differ from the record, so storing either one after a failure
        // would be noticed. No new showing is needed between the cases, because every failure
        // leaves the popup open.
        submit("NewName", 0);
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(g()->self_user_data.nickname, "yk10003");
        EXPECT_EQ(g()->self_user_data.face_sex, 1u);
        EXPECT_EQ(g()->self_user_data.user_right & UIChangeName::kRenamedRight, 0u);
        EXPECT_TRUE(popup_->isVisible());
    }
    // The props are requested after a successful rename only, so none of the failures may have
    // caused a request.
    EXPECT_EQ(http_.hits("/props"), 0u);
}

TEST_F(Rename, SuccessReachesTheRecordTheListenersAndTheAccountList) {
    SelfDataRecorder recorder;
    pump_bus();
    http_.serve("/rename", R"({"rescode":1,"resmsg":"ok"})", "application/json");
    save_shot("UIChangeName");
    submit("小明123", 0);
    ASSERT_TRUE(testkit::settle());
    // The success triggers a second request, for the props. The test waits until it has reached
    // the server and then settles again, so that this reply too is handled before the checks.
    ASSERT_TRUE(http_.waitForHits("/props", 1));
    ASSERT_TRUE(testkit::settle());
    pump_bus();
    // The nickname is typed and sent as UTF-8 but kept in GBK, so the expected text has to be
    // converted first.
    EXPECT_EQ(g()->self_user_data.nickname, class_tools::utf2gbk("小明123"));
    EXPECT_EQ(g()->self_user_data.face_sex, 0u);
    // The renamed bit is tested on its own with a mask, so other rights in the same value do not
    // matter.
    EXPECT_NE(g()->self_user_data.user_right & UIChangeName::kRenamedRight, 0u);
    EXPECT_GE(recorder.count, 1);
    EXPECT_EQ(toasts(), std::vector<std::string>{"昵称性别修改成功"});
    EXPECT_FALSE(popup_->isVisible());
    std::vector<struct_account_history> list;
    ASSERT_TRUE(g()->get_account_list(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].account, "demo3");
    EXPECT_EQ(list[0].nickname, class_tools::utf2gbk("小明123"));
    // The list keeps the password in another form, so it goes through open_password() before the
    // comparison.
    EXPECT_EQ(class_global_data::open_password(list[0].password), "hall-demo-3");
}

// A reply held until the busy overlay's lock has lifted and the player has
// typed another name and sex: what was sent is stored.
TEST_F(Rename, LateReplyStoresWhatTheServerSaw) {
    std::mutex mutex;
    std::condition_variable released_cv;
    bool released = false;
    // The handler waits on the server's side while the test goes on typing. It uses the three
    // locals above by reference, so its request has to be finished before the test ends; the
    // settle() below sees to that.
    http_.route("GET", "/rename", [&](const httplib::Request&, httplib::Response& response) {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is checked before and after each wait, so a release that comes early or a
        // wake-up without cause does no harm. The limit of 5 seconds keeps a failed test from
        // hanging.
        released_cv.wait_for(lock, std::chrono::seconds(5), [&] { return released; });
        response.set_content(R"({"rescode":1})", "application/json");
    });
    submit("First1", 0);
    // The request must have reached the server before anything else is typed, or the second name
    // might be the one that is sent.
    ASSERT_TRUE(http_.waitForHits("/rename", 1));
    // Moves past the time for which the busy overlay blocks input; before that, the typing and the
    // tap below would not get through.
    advance(UILoading::kLockSeconds + 1);
    type_into(popup_->get_edit_box(), "Second2");
    ASSERT_TRUE(tap(popup_->get_boy_box()));
    {
        // The flag is set under the same mutex that the handler waits with, so the change cannot
        // slip between its check and its sleep. The block ends before the notification, so the
        // woken handler can take the lock at once.
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
    }
    released_cv.notify_all();
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.requests("/rename")[0].query, "nickname=First1&sex=0");
    // The field holds "Second2" and the boy's box is chosen by now, so "First1" and 0 can only
    // come from values kept with the request.
    EXPECT_EQ(g()->self_user_data.nickname, "First1");
    EXPECT_EQ(g()->self_user_data.face_sex, 0u);
}

TEST_F(Rename, OneInstancePerSceneAndTheBottomHintByItsBit) {
    EXPECT_FALSE(popup_->get_bottom_hint()->isVisible());
    EXPECT_EQ(UIChangeName::Instance(), popup_);
    // Hidden and shown again in the same scene: the log must gain one entry, and the instance must
    // still be the object created in SetUp.
    popup_->setVisible(false);
    advance(0.3);
    shown_views::clear();
    UIChangeName::ShowChangeName();
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIChangeName shown"});
    EXPECT_EQ(UIChangeName::Instance(), popup_);
}

}  // namespace
}  // namespace user_centre_test
