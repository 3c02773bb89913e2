// The account form and the stored-account list: prefill, the two input
// toasts, the listener after hiding, newest use first, the time labels, the
// row pool and its geometry, logging in with a stored (sealed) password and
// deleting an entry.
#include <fstream>
#include <iterator>

#include "account_fixture.h"
#include "core/feature_bits.h"
#include "engine/director.h"
#include "scenes/logon/UIAccountList.h"
#include "scenes/logon/UILogon.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace account_test {
namespace {

// Drives the account form and the stored-account list with taps and typed text, then reads the
// outcome from the widgets, the global data and a recording listener. login_at fills the storage,
// ShowAccountList or reload_data turns stored entries into rows, and an accepted login tap ends as
// one record in listener_.calls. The popups are reached through Instance(), so box texts,
// visibility and pooled rows carry over between steps, and loops reset what the next case depends
// on. Row order and time labels follow the server time, which has to be set before the step that
// uses it.
class LogonPopups : public AccountTest {
protected:
    // Stores an account as a successful login at server time t would.
    void login_at(int32_t t, const std::string& account, const std::string& password, const std::string& nickname) {
        // The clock goes first because the stored entry takes its last_time from it, and that
        // stamp later decides the row order.
        g()->set_server_time(t);
        g()->set_account_to_list(account, password, nickname);
    }
    // Handed to the popups by address, so it is a fixture member that lives through every tap of a
    // test.
    logon_listener listener_;
};

// A stored account replaces both boxes as a pair as soon as one is empty. "mine" with an empty
// password becomes demo1 / hall-demo-1, never mine / hall-demo-1, which would mix two accounts.
TEST_F(LogonPopups, PrefillOnlyWhenABoxIsEmpty) {
    struct prefill_case {
        const char* what;
        const char* typed_account;
        const char* typed_password;
        bool stored;
        const char* account;
        const char* password;
    };
    const prefill_case cases[] = {
        {"both typed: kept", "mine", "secret", true, "mine", "secret"},
        {"password empty: both replaced", "mine", "", true, "demo1", "hall-demo-1"},
        {"account empty: both replaced", "", "secret", true, "demo1", "hall-demo-1"},
        {"nothing stored: typed texts stay", "mine", "", false, "mine", ""},
    };
    for (const prefill_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the pass before stored. Without it the last case would still find demo1 and
        // be prefilled.
        g()->set_local_accout("", "");
        if (c.stored) g()->set_local_accout("demo1", "hall-demo-1");
        UILogon* popup = UILogon::Instance();
        ASSERT_NE(popup, nullptr);
        // The typing has to come before ShowLogon, since the prefill decision is made from the box
        // texts while the form opens.
        type_into(popup->get_account_box(), c.typed_account);
        type_into(popup->get_password_box(), c.typed_password);
        UILogon::ShowLogon(&listener_);
        EXPECT_EQ(text_of(popup->get_account_box()), c.account);
        EXPECT_EQ(text_of(popup->get_password_box()), c.password);
        // The form is hidden and given time to close, so the next pass opens it afresh instead of
        // showing an already visible one.
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(LogonPopups, OkChecksTheTextsAndHandsThemOnAfterHiding) {
    struct ok_case {
        const char* account;
        const char* password;
        const char* toast;
    };
    // With both boxes empty only the account toast appears: the account is checked first and the
    // first failure ends the check.
    const ok_case cases[] = {
        {"", "pw", "账号格式错误，请核对后再试"},
        {"acc", "", "密码格式错误，请核对后再试"},
        {"", "", "账号格式错误，请核对后再试"},
    };
    UILogon::ShowLogon(&listener_);
    advance(0.2);
    UILogon* popup = UILogon::Instance();
    for (const ok_case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        // The whole toast list is compared below, so toasts of earlier passes must not remain in
        // it.
        UIHinting::clear_shown();
        type_into(popup->get_account_box(), c.account);
        type_into(popup->get_password_box(), c.password);
        ASSERT_TRUE(tap(popup->get_ok()));
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        // A refused entry leaves the form open and OK usable, which the next pass needs for its
        // own tap. An accepted one switches both off, as checked further down.
        EXPECT_TRUE(popup->get_ok()->isEnabled());
        EXPECT_TRUE(popup->isTouchEnabled());
    }
    EXPECT_TRUE(listener_.calls.empty());

    // A long or odd text is the listener's business, not the form's.
    const std::string long_account(40, 'a');
    type_into(popup->get_account_box(), long_account);
    type_into(popup->get_password_box(), "p w");
    save_shot("UILogon");
    ASSERT_TRUE(tap(popup->get_ok()));
    ASSERT_EQ(listener_.calls.size(), 1u);
    EXPECT_EQ(listener_.calls[0].account, long_account);
    EXPECT_EQ(listener_.calls[0].password, "p w");
    EXPECT_FALSE(popup->isTouchEnabled());  // hidden before the call
    EXPECT_FALSE(popup->get_ok()->isEnabled());
    advance(0.3);
    // This is the same form instance whose OK button the accepted tap disabled. Showing it must
    // enable the button again, or a second login attempt would be impossible.
    UILogon::ShowLogon(&listener_);
    advance(0.2);
    EXPECT_TRUE(popup->get_ok()->isEnabled());
}

TEST_F(LogonPopups, CustomerServiceButtonFollowsTheLocalModuleBit) {
    UILogon* popup = UILogon::Instance();
    ASSERT_NE(popup, nullptr);
    // Compared with the module bit itself rather than a fixed value, so the test holds whether or
    // not the build has the module.
    EXPECT_EQ(popup->get_customer()->isVisible(), g()->have_local_module(feature_bits::kModuleCustomerService));
}

TEST_F(LogonPopups, TimeLabels) {
    struct time_case {
        int64_t now;
        int32_t last;
        const char* text;
    };
    // The pairs sit on both sides of each limit: 3599 s is still within the hour and 3600 s is
    // not, 86399 and 86400 s part one day from seven, 604799 and 604800 s part seven days from
    // older. A last login later than now gives a negative difference and counts as within the
    // hour.
    const time_case cases[] = {
        {100000, 100000, "1小时内"}, {103599, 100000, "1小时内"}, {103600, 100000, "1天内"},
        {186399, 100000, "1天内"},   {186400, 100000, "7天内"},   {704799, 100000, "7天内"},
        {704800, 100000, "7天前"},   {1000000, 0, "7天前"},        {100000, 100001, "1小时内"},
        {100000, 2000000000, "1小时内"},
    };
    for (const time_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.now) + " - " + std::to_string(c.last));
        EXPECT_EQ(UIAccountListItem::time_text(c.now, c.last), c.text);
    }
}

// The logins are stored out of time order, so plain insertion order cannot pass for sorting. Six
// logins leave five entries because the second a3 login updates the existing one, and the final
// stamps a3 6000, a2 5000, a4 4000, a5 2000, a1 1000 give the expected order.
TEST_F(LogonPopups, ListShowsNewestFirstWithPooledRows) {
    login_at(1000, "a1", "p1", "n1");
    login_at(5000, "a2", "p2", "n2");
    login_at(3000, "a3", "p3", "n3");
    login_at(4000, "a4", "p4", "n4");
    login_at(2000, "a5", "p5", "n5");
    login_at(6000, "a3", "p3-new", "n3");  // logged in again: moves to the top
    // Two hours after the newest login: 7200 s is past the one-hour limit and below a day, which
    // gives the label checked on row 0.
    g()->set_server_time(6000 + 7200);
    UIAccountList::ShowAccountList(&listener_);
    advance(0.2);
    UIAccountList* list = UIAccountList::Instance();
    ASSERT_NE(list, nullptr);
    const auto& rows = list->get_rows();
    ASSERT_EQ(rows.size(), 5u);
    const char* order[] = {"a3", "a2", "a4", "a5", "a1"};
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rows[k]->get_entry().account, order[k]);
        // Rows are 70 high and placed by their middle, counted down from the content height: 350 -
        // 35 = 315 for row 0, then 245, 175, 105 and 35.
        EXPECT_EQ(rows[k]->getPosition(), Vec2(304.5f, 350 - 35 - 70 * static_cast<float>(k)));
        // The background follows the position in the list, not the account, so a row that moves
        // has to change its picture.
        EXPECT_TRUE(rows[k]->getTextureFile().find(k % 2 ? "item_bg2.png" : "item_bg1.png") != std::string::npos);
    }
    EXPECT_EQ(list->get_view()->getInnerContainerSize().height, 350);
    EXPECT_EQ(rows[0]->get_time()->getText(), "1天内");
    EXPECT_EQ(rows[0]->get_nickname()->getText(), "n3");
    // The storage order is unchanged: a3 stays third in the stored array.
    std::vector<struct_account_history> stored;
    ASSERT_TRUE(g()->get_account_list(stored));
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[2].account, "a3");
    EXPECT_NE(stored[2].password, "p3-new");  // sealed at rest
    save_shot("UIAccountList");

    // Logging in with a row hands over the opened password and hides the list.
    ASSERT_TRUE(tap(rows[0]->get_logon_button()));
    ASSERT_EQ(listener_.calls.size(), 1u);
    EXPECT_EQ(listener_.calls[0].account, "a3");
    EXPECT_EQ(listener_.calls[0].password, "p3-new");
    EXPECT_FALSE(list->isTouchEnabled());
}

TEST_F(LogonPopups, TwoRowsKeepTheViewHeightAndDeletionReusesThePool) {
    login_at(1000, "a1", "p1", "n1");
    login_at(2000, "a2", "p2", "n2");
    UIAccountList::ShowAccountList(&listener_);
    UIAccountList* list = UIAccountList::Instance();
    ASSERT_EQ(list->get_rows().size(), 2u);
    // Two rows need only 140, less than the view, so the content height stays at 308 and the rows
    // hang from its top: 308 - 35 = 273. Five rows need 350 and make it grow.
    EXPECT_EQ(list->get_view()->getInnerContainerSize().height, 308);
    EXPECT_EQ(list->get_rows()[0]->getPosition().y, 273);

    // The pointer stays usable after the deletion because the row goes into the pool instead of
    // being destroyed. Its visibility is read through it below.
    UIAccountListItem* first = list->get_rows()[0];
    // Calls the handler of the message box answer directly and so skips the question, which
    // DeleteAsksFirstAndCancelKeepsTheEntry covers.
    first->on_btn_messagebox_delete(0, nullptr);
    ASSERT_EQ(list->get_rows().size(), 1u);
    EXPECT_EQ(list->get_rows()[0]->get_entry().account, "a1");
    EXPECT_EQ(list->pooled_count(), 1u);
    list->get_rows()[0]->on_btn_messagebox_delete(0, nullptr);
    EXPECT_TRUE(list->get_rows().empty());
    // Deleting the last entry stores an empty array, not an empty text.
    EXPECT_EQ(g()->get_config_value("qn_accountlist", std::string()), "[]");
    EXPECT_EQ(list->pooled_count(), 2u);
    EXPECT_FALSE(first->isVisible());

    // The next reload takes its rows from the pool: no new row objects.
    login_at(3000, "a9", "p9", "n9");
    // Storing a login does not touch a list that is already open; the rows change with the reload.
    list->reload_data();
    ASSERT_EQ(list->get_rows().size(), 1u);
    EXPECT_EQ(list->pooled_count(), 1u);
    // Pooled rows remain children of the container while hidden, so one row in use and one idle
    // make two. A third child would mean a row had been created despite the pool.
    EXPECT_EQ(list->get_view()->getInnerContainer()->getChildrenCount(), 2u);
}

TEST_F(LogonPopups, DeleteAsksFirstAndCancelKeepsTheEntry) {
    login_at(1000, "a1", "p1", "n1");
    login_at(2000, "a2", "p2", "n2");
    UIAccountList::ShowAccountList(&listener_);
    advance(0.2);
    UIAccountList* list = UIAccountList::Instance();
    // Cancel runs first, and the row count checked in the OK pass then also proves that cancelling
    // kept both entries. OK removes row 0, the newer a2, and leaves a1.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ASSERT_TRUE(tap(list->get_rows()[0]->get_delete_button()));
        advance(0.2);
        UIMessageBox* box = top_message_box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(list->get_rows().size(), 2u);  // nothing deleted before the answer
        if (!ok) save_shot("UIAccountList_delete");
        ASSERT_TRUE(tap(ok ? box->get_ok() : box->get_cancel()));
        advance(0.5);
    }
    ASSERT_EQ(list->get_rows().size(), 1u);
    EXPECT_EQ(list->get_rows()[0]->get_entry().account, "a1");
}

TEST_F(LogonPopups, PackagedBuildParametersCarryNoTestAccount) {
    std::ifstream in(std::string(HALL_SOURCE_DIR) + "/assets/resources/config.xml");
    // Stops here if the file cannot be opened; an empty text would pass the word search below
    // without having checked anything.
    ASSERT_TRUE(in);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of non-ASCII text can be. The search matches parts of words too, so a key such as
    // "latest" would also be reported.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"account", "password", "passwd", "pwd", "test"}) {
        EXPECT_EQ(text.find(word), std::string::npos) << word;
    }
    // Without a stored account the form is not prefilled from anywhere else.
    g()->set_local_accout("", "");
    // The start values tell an output that was set to empty from one that was left untouched.
    std::string account = "kept", password = "kept";
    g()->get_local_accout(account, password);
    EXPECT_TRUE(g()->beta_account.empty());
    EXPECT_FALSE(engine::Director::getInstance()->isBetaVersion());
    EXPECT_EQ(account, "");
}

TEST_F(LogonPopups, BrokenOrMissingListShowsNothing) {
    // Far enough from 0 that an entry without last_time falls in the oldest group: 2000000 s is
    // more than the 604800 s limit.
    g()->set_server_time(2000000);
    // Empty text, text that is no JSON, an object in place of the array, and an array entry with
    // nothing but an account. The last one still counts as an entry and gives a row.
    const char* texts[] = {"", "not json", "{\"account\":\"x\"}", "[{\"account\":\"only\"}]"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        g()->set_config_value("qn_accountlist", text);
        UIAccountList::ShowAccountList(&listener_);
        UIAccountList* list = UIAccountList::Instance();
        const bool one_entry = std::string(text).find("only") != std::string::npos;
        ASSERT_EQ(list->get_rows().size(), one_entry ? 1u : 0u);
        if (one_entry) {
            EXPECT_EQ(list->get_rows()[0]->get_time()->getText(), "7天前");  // no last_time: 0
        }
    }
}

}  // namespace
}  // namespace account_test
