// The mail page: which mail an entry selects, the row status as a mail is
// opened and claimed, the attachment cells, the action button, reloads while
// the page is current or not, claims and deletions with their replies
// (refusals change nothing but the toast), one request per tap, and a claim
// reply that arrives after the lobby has gone.
#include "core/web_api.h"
#include "features/social/UIMail.h"
#include "features/social/UIMailAward.h"
#include "features/social/UIMailItem.h"
#include "features/social/UIMailPanel.h"
#include "features/social/UINotice.h"
#include "features/social/UISystemNotice.h"
#include "core/class_tools.h"
#include "notice_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace notice_test {
namespace {

// Bits of a row's status. A new mail with an attachment has both, 4 + 2 = 6; opening it clears the
// unread bit and leaves 2, and claiming clears the other.
constexpr int kUnread = UIMailItem::kUnread;
constexpr int kUnclaimed = UIMailItem::kUnclaimed;

class MailPage : public NoticeTest {
protected:
    // Gives the claim and delete addresses a {MAILID} placeholder, which the page fills in: the
    // requests for mail 1 arrive with the query "mailid=1".
    void SetUp() override {
        NoticeTest::SetUp();
        set_url(web_api::kMailClaim, "/mail/award?mailid={MAILID}");
        set_url(web_api::kMailDelete, "/mail/delete?mailid={MAILID}");
    }
    // Drains the bus as well, so that messages queued by the opening are handled before a test
    // looks at the page.
    UISystemNotice* open() {
        UISystemNotice::ShowSystemNotice();
        advance(0.2);
        drain_bus();
        return UISystemNotice::Instance();
    }
    // Opens the popup on the mail page.
    UIMail* open_mail() {
        UISystemNotice* popup = open();
        // The popup may already stand on the mail page, so the tab is tapped just when another
        // page is current.
        if (popup->get_current_page() != UISystemNotice::kPageMail) {
            tap(popup->get_mail_tab());
            drain_bus();
        }
        return popup->get_mail_page();
    }
    UIMail* page() { return UISystemNotice::Instance()->get_mail_page(); }
    // Gives -1 when no row is selected, so a comparison fails with a readable value instead of
    // following a null pointer.
    int selected_id() {
        UIMailItem* item = page()->get_selected();
        return item != nullptr ? item->get_mail_id() : -1;
    }
    std::vector<int> statuses() {
        std::vector<int> out;
        for (UIMailItem* item : page()->get_items()) out.push_back(item->get_mail_status());
        return out;
    }
    // Finds a row by mail id in the current list, or null. Tests look the row up again at each use
    // because a reload or an entry rebuilds the rows.
    UIMailItem* row(int mail_id) {
        for (UIMailItem* item : page()->get_items()) {
            if (item->get_mail_id() == mail_id) return item;
        }
        return nullptr;
    }
};

TEST_F(MailPage, EntrySelectsTheFirstUnreadOrUnclaimedElseTheLastElseTheFirst) {
    struct entry_case {
        const char* name;
        std::map<int, int> read;  // read marks of mails 1, 2, 3 (no attachments but 2)
        int last_tapped;          // tapped before the re-entry, or 0
        int expected;
    };
    // A mail without a mark counts as unread, so {{1, 0}} leaves 2 and 3 unread and the entry
    // takes 2. In the second case mail 2 has been read but still holds its attachment, which is
    // enough to be chosen. The last selected mail counts just when nothing is unread or unclaimed.
    const entry_case cases[] = {
        {"unread first", {{1, 0}}, 0, 2},
        {"unclaimed one", {{1, 0}, {3, 0}, {2, kUnclaimed}}, 0, 2},
        {"all read: the first", {{1, 0}, {2, 0}, {3, 0}}, 0, 1},
        {"all read: the last selected", {{1, 0}, {2, 0}, {3, 0}}, 3, 3},
    };
    for (const entry_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        w()->mail_list = {mail(1), mail(2, {{1, 100}}), mail(3)};
        w()->read_mail_ids = c.read;
        open_mail();
        if (c.last_tapped != 0) {
            ASSERT_TRUE(tap(row(c.last_tapped)));
            // Back to the notices tab and again to mail: a rebuild.
            tap(UISystemNotice::Instance()->get_notice_tab());
            tap(UISystemNotice::Instance()->get_mail_tab());
        }
        EXPECT_EQ(selected_id(), c.expected);
    }
}

// Follows three mails: one with an attachment waiting, one without, and one already claimed. The
// buttons come from the status: claim while the attachment waits, otherwise delete, with the stamp
// added for a claimed mail.
TEST_F(MailPage, OpeningAMailClearsItsUnreadBitAndShowsItsButtons) {
    // Mail 1 is unread, so entering the page opens it at once and its unread bit is gone before
    // the first check. Mail 3 carries an attachment too, but its record says claimed, and that
    // wins over the missing read mark.
    w()->mail_list = {mail(1, {{1, 100}}), mail(2), mail(3, {{1, 100}}, {}, 1)};
    open_mail();
    // The record status 1 of mail 3: open envelope, no gift.
    EXPECT_EQ(statuses(), (std::vector<int>{kUnclaimed, kUnread, 0}));
    EXPECT_EQ(w()->read_mail_ids[1], kUnclaimed);  // 6 -> 2
    UIMailPanel* panel = page()->get_shown_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->get_claim()->isVisible());
    EXPECT_FALSE(panel->get_delete()->isVisible());
    EXPECT_FALSE(panel->get_stamp()->isVisible());
    EXPECT_TRUE(row(1)->get_gift()->isVisible());
    EXPECT_EQ(row(1)->get_envelope()->getTextureFile(), package_file("common/mail/img_mail_open.png"));
    EXPECT_EQ(row(2)->get_envelope()->getTextureFile(), package_file("common/mail/img_mail_close.png"));
    EXPECT_FALSE(row(3)->get_gift()->isVisible());

    ASSERT_TRUE(tap(row(2)));  // 4 -> 0
    EXPECT_EQ(row(2)->get_mail_status(), 0);
    EXPECT_EQ(w()->read_mail_ids[2], 0);
    panel = page()->get_shown_panel();
    // Mail 2 has no attachment, so it goes straight to the delete button, and it gets no stamp
    // because nothing was claimed.
    EXPECT_FALSE(panel->get_claim()->isVisible());
    EXPECT_TRUE(panel->get_delete()->isVisible());
    EXPECT_FALSE(panel->get_stamp()->isVisible());

    ASSERT_TRUE(tap(row(3)));  // claimed: delete button and stamp
    panel = page()->get_shown_panel();
    EXPECT_TRUE(panel->get_delete()->isVisible());
    EXPECT_TRUE(panel->get_stamp()->isVisible());

    // Tapping the selected row again plays nothing and keeps its panel.
    engine::AudioEngine::getInstance()->reset();
    // A second tap must not run the selection again: no sound, the same panel object, and the row
    // keeps the dimmed look that marks it as selected.
    ASSERT_TRUE(tap(row(3)));
    EXPECT_TRUE(testkit::played_effects().empty());
    EXPECT_EQ(page()->get_shown_panel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(row(3)->isBright());
    // One panel for each mail opened so far. Panels are kept per mail and shown again, not rebuilt
    // at each selection.
    EXPECT_EQ(page()->panel_count(), 3u);
}

TEST_F(MailPage, AttachmentCellsAndTheActionButton) {
    // The first list holds props as id and count, the second statuses as id and seconds. Cells
    // follow that order, props first, so this mail gives three.
    struct_mail_data with_action = mail(4, {{1, 2000}, {1002, 5}}, {{101010, 3 * 86400}});
    with_action.btn_name = "去看看";
    with_action.btn_action = "open:4";
    // One second short of a day. Days are rounded down, so 86399 / 86400 shows as 0, where 3 *
    // 86400 shows as 3. It also has an action but no caption.
    struct_mail_data hidden_action = mail(5, {}, {{101010, 86399}});
    hidden_action.btn_action = "open:4";
    w()->mail_list = {with_action, hidden_action};
    bus_log tasks({"MSG_DO_TASK"});
    open_mail();
    UIMailPanel* panel = page()->get_panel(4);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->get_cells().size(), 3u);
    // Cells stand 110 apart from x 100, on one line.
    const float xs[] = {100, 210, 320};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(panel->get_cells()[k]->getPosition(), engine::Vec2(xs[k], 170));
    }
    // Prop 1 goes through the gold formatting, while the count of prop 1002 is shown as it is.
    EXPECT_EQ(panel->get_cells()[0]->get_amount()->getText(), "x" + class_tools::format_gold_string(2000));
    EXPECT_EQ(panel->get_cells()[1]->get_amount()->getText(), "x5");
    EXPECT_EQ(panel->get_cells()[2]->get_amount()->getText(), "x3天");
    EXPECT_EQ(panel->get_cells()[0]->get_item()->getTextureFile(), g()->get_prop_filename_by_id(1));
    EXPECT_EQ(panel->get_cells()[2]->get_item()->getTextureFile(), g()->get_status_filename_by_id(101010));
    EXPECT_TRUE(panel->get_ok()->isVisible());
    EXPECT_EQ(panel->get_caption()->getText(), "去看看");
    ASSERT_TRUE(tap(panel->get_ok()));
    drain_bus();
    // The button posts btn_action unchanged as the task text, and the popup stays open afterwards.
    EXPECT_EQ(tasks.texts, strings{"open:4"});
    EXPECT_TRUE(UISystemNotice::Instance()->isVisible());

    ASSERT_TRUE(tap(row(5)));
    panel = page()->get_panel(5);
    ASSERT_EQ(panel->get_cells().size(), 1u);
    EXPECT_EQ(panel->get_cells()[0]->get_amount()->getText(), "x0天");
    EXPECT_FALSE(panel->get_ok()->isVisible());  // an empty caption hides it
}

// A reload message rebuilds the rows at once just when the mail page is the one in view. Otherwise
// the rows may lag behind the data, and the next entry catches up.
TEST_F(MailPage, AReloadRebuildsWhileCurrentAndShowsAtTheNextEntryOtherwise) {
    w()->mail_list = {mail(1), mail(2)};
    UISystemNotice* popup = UISystemNotice::Instance();
    open_mail();
    ASSERT_EQ(page()->get_items().size(), 2u);
    w()->mail_list.push_back(mail(3));
    get_share_game_observer()->post("MSG_WEB_MAIL_DATA_UPDATA", nullptr);
    drain_bus();
    EXPECT_EQ(page()->get_items().size(), 3u);
    // Rows are 90 apart below the first one at 500 - 45 = 455, so the third stands at 275.
    EXPECT_EQ(page()->get_items()[2]->getPosition(), engine::Vec2(112, 500 - 45 - 180));

    // On the notices tab: left alone until the next entry.
    ASSERT_TRUE(tap(popup->get_notice_tab()));
    w()->mail_list.push_back(mail(4));
    get_share_game_observer()->post("MSG_WEB_MAIL_DATA_UPDATA", nullptr);
    drain_bus();
    // The data now has four mails and the page still three rows, so row count and mail count may
    // differ while another tab is open.
    EXPECT_EQ(page()->get_items().size(), 3u);
    ASSERT_TRUE(tap(popup->get_mail_tab()));
    EXPECT_EQ(page()->get_items().size(), 4u);

    // Closed: the same.
    popup->setVisible(false);
    advance(0.3);
    w()->mail_list.push_back(mail(5));
    get_share_game_observer()->post("MSG_WEB_MAIL_DATA_UPDATA", nullptr);
    drain_bus();
    EXPECT_EQ(page()->get_items().size(), 4u);
    open_mail();
    EXPECT_EQ(page()->get_items().size(), 5u);
    EXPECT_EQ(page()->get_empty()->isVisible(), false);
}

// No mail is set up here, so the page has nothing to select; the list gives way to the picture and
// the back takes its wide size and position.
TEST_F(MailPage, AnEmptyListShowsTheWideBackAndThePicture) {
    open_mail();
    EXPECT_TRUE(page()->get_empty()->isVisible());
    EXPECT_FALSE(page()->get_list()->isVisible());
    EXPECT_EQ(page()->get_back()->getSize().width, 872);
    EXPECT_EQ(page()->get_back()->getPosition(), engine::Vec2(453, 266));
}

TEST_F(MailPage, ASuccessfulClaimShowsTheRewardAndMovesToTheNextUnclaimed) {
    struct claim_case {
        const char* name;
        const char* resdata;
        Json::Value shown;  // what reached the reward popup
        strings toasts;
    };
    Json::Value reward;
    reward["prop_award"][0]["id"] = 1;
    reward["prop_award"][0]["cnt"] = 100;
    Json::Value wrapped;
    wrapped["geted_award"] = reward;
    wrapped["other"] = 1;
    // The reward popup gets the inner geted_award when the answer has one, and the field beside it
    // is dropped; otherwise it gets the whole resdata. An empty array still reaches the popup, and
    // a toast tells the player that the claim went through.
    const claim_case cases[] = {
        {"geted_award", R"({"geted_award":{"prop_award":[{"id":1,"cnt":100}]},"other":1})", reward, {}},
        {"resdata only", R"({"prop_award":[{"id":1,"cnt":100}]})", reward, {}},
        {"nothing to show", R"([])", Json::Value(Json::arrayValue), {"领取成功"}},
    };
    for (const claim_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();
        UIHinting::clear_shown();
        class_global_web_data::clear_award_calls();
        w()->mail_list = {mail(1, {{1, 100}}), mail(2), mail(3, {{1002, 1}})};
        // The web data outlives the scene. Marks left by the case before would make mail 1 count
        // as claimed, and the entry would then select another mail.
        w()->read_mail_ids.clear();
        http_.serve("/mail/award", std::string(R"({"rescode":1,"resmsg":"","resdata":)") + c.resdata + "}",
                    "application/json");
        // The server's log runs on through all three cases, so the request of this case is counted
        // from here.
        const size_t sent_before = http_.requests("/mail/award").size();
        open_mail();
        ASSERT_EQ(selected_id(), 1);
        UIMailPanel* panel = page()->get_shown_panel();
        ASSERT_TRUE(tap(panel->get_claim()));
        ASSERT_TRUE(testkit::settle());
        drain_bus();
        // A claim is written in two places, the record and the read mark, both as 1. The row turns
        // that into status 0: nothing unread, nothing to claim.
        EXPECT_EQ(w()->mail_list[0].status, 1);
        EXPECT_EQ(w()->read_mail_ids[1], 1);
        EXPECT_EQ(row(1)->get_mail_status(), 0);
        EXPECT_FALSE(panel->get_claim()->isVisible());
        EXPECT_TRUE(panel->get_delete()->isVisible());
        EXPECT_TRUE(panel->get_stamp()->isVisible());
        // The next mail with an unclaimed attachment.
        EXPECT_EQ(selected_id(), 3);
        ASSERT_EQ(class_global_web_data::award_calls().size(), 1u);
        EXPECT_EQ(class_global_web_data::award_calls()[0].value, c.shown);
        EXPECT_FALSE(class_global_web_data::award_calls()[0].is_new);
        EXPECT_EQ(toasts(), c.toasts);
        const auto sent = http_.requests("/mail/award");
        ASSERT_EQ(sent.size(), sent_before + 1);
        EXPECT_EQ(sent.back().query, "mailid=1");
    }
}

TEST_F(MailPage, ARefusedOrUnreadableClaimLeavesTheMailUnclaimed) {
    struct refusal_case {
        const char* body;
        int status;
        strings toasts;
    };
    // A claim counts as successful on the number 1. The text "1" is taken as a refusal whose code
    // reads as 0, which with no message gives the toast "(0)". Replies that are no JSON object,
    // and the failed request, raise no toast.
    const refusal_case cases[] = {
        {R"({"rescode":3,"resmsg":"已领取"})", 200, {"已领取(3)"}},
        {R"({"rescode":"1","resdata":{}})", 200, {"(0)"}},
        {"not json", 200, {}},
        {"", 500, {}},
        {"[1,2]", 200, {}},
    };
    for (const refusal_case& c : cases) {
        SCOPED_TRACE(c.body);
        build_scene();
        UIHinting::clear_shown();
        w()->mail_list = {mail(1, {{1, 100}})};
        w()->read_mail_ids.clear();
        http_.serve("/mail/award", c.body, "application/json", c.status);
        open_mail();
        UIMailPanel* panel = page()->get_shown_panel();
        ASSERT_TRUE(tap(panel->get_claim()));
        ASSERT_TRUE(testkit::settle());
        drain_bus();
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_TRUE(panel->get_claim()->isVisible());
        // The button must take touches again after a failure, or the player could not retry the
        // claim.
        EXPECT_TRUE(panel->get_claim()->isTouchEnabled());
        EXPECT_FALSE(panel->get_stamp()->isVisible());
        EXPECT_EQ(row(1)->get_mail_status(), kUnclaimed);
        EXPECT_EQ(w()->read_mail_ids[1], kUnclaimed);
        EXPECT_EQ(w()->mail_list[0].status, kUnclaimed);
        EXPECT_TRUE(class_global_web_data::award_calls().empty());
    }
}

TEST_F(MailPage, TwoQuickTapsOnClaimOrDeleteSendOneRequest) {
    // The delay keeps the first request under way while the second tap lands. With an instant
    // reply the second tap might come after the first was finished and prove nothing.
    http_.serveDelayed("/mail/award", std::chrono::milliseconds(200), R"({"rescode":1,"resdata":[]})");
    http_.serveDelayed("/mail/delete", std::chrono::milliseconds(200), R"({"rescode":1})");
    w()->mail_list = {mail(1, {{1, 100}}), mail(2)};
    open_mail();
    UIMailPanel* panel = page()->get_shown_panel();
    ASSERT_TRUE(tap(panel->get_claim()));
    EXPECT_TRUE(panel->is_claiming());
    // The result of this tap is not checked, as a button that is busy may refuse it. What counts
    // is that one request reaches the server.
    tap(panel->get_claim());
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/mail/award"), 1u);
    // The reply clears the flag; left set, it would block later claims on this panel.
    EXPECT_FALSE(panel->is_claiming());

    ASSERT_TRUE(tap(row(2)));
    panel = page()->get_shown_panel();
    ASSERT_TRUE(tap(panel->get_delete()));
    EXPECT_TRUE(panel->is_deleting());
    tap(panel->get_delete());
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/mail/delete"), 1u);
    EXPECT_FALSE(panel->is_deleting());
}

TEST_F(MailPage, ADeletionRemovesTheMailOnlyWhenTheServerAgrees) {
    w()->mail_list = {mail(1), mail(2)};
    // Both mails are marked as read, so the entry falls back to the first one and the deletion
    // starts from mail 1.
    w()->read_mail_ids = {{1, 0}, {2, 0}};
    open_mail();
    ASSERT_EQ(selected_id(), 1);
    UIMailPanel* panel = page()->get_shown_panel();

    http_.serve("/mail/delete", R"({"rescode":2,"resmsg":"邮件不存在"})", "application/json");
    ASSERT_TRUE(tap(panel->get_delete()));
    ASSERT_TRUE(testkit::settle());
    drain_bus();
    EXPECT_EQ(toasts(), strings{"邮件不存在(2)"});
    EXPECT_EQ(w()->mail_list.size(), 2u);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(page()->get_items().size(), 2u);

    http_.serve("/mail/delete", R"({"rescode":1,"resmsg":""})", "application/json");
    // The same panel sends the second request, which shows that a refused deletion leaves it
    // usable.
    ASSERT_TRUE(tap(panel->get_delete()));
    ASSERT_TRUE(testkit::settle());
    drain_bus();
    ASSERT_EQ(w()->mail_list.size(), 1u);
    EXPECT_EQ(w()->mail_list[0].mailid, 2);
    // Reading this pointer after the deletion relies on the panel being hidden and kept, not
    // destroyed. The selection then moves to the mail that remains.
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(page()->get_items().size(), 1u);
    EXPECT_EQ(selected_id(), 2);
    EXPECT_EQ(http_.requests("/mail/delete").back().query, "mailid=1");

    // The last one: the page shows the empty picture.
    panel = page()->get_shown_panel();
    ASSERT_TRUE(tap(panel->get_delete()));
    ASSERT_TRUE(testkit::settle());
    drain_bus();
    EXPECT_TRUE(w()->mail_list.empty());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(page()->get_empty()->isVisible());
    EXPECT_EQ(page()->panel_count(), 2u);  // hidden panels stay cached
}

TEST_F(MailPage, AClaimReplyAfterTheLobbyWentLeavesThePageAlone) {
    // The reply has to be slower than the new scene built below. It then arrives when the panel
    // that sent the claim no longer exists.
    http_.serveDelayed("/mail/award", std::chrono::milliseconds(300), R"({"rescode":1,"resdata":[]})");
    w()->mail_list = {mail(1, {{1, 100}})};
    open_mail();
    ASSERT_TRUE(tap(page()->get_shown_panel()->get_claim()));
    // The lobby goes: the popup and its pages are destroyed.
    build_scene();
    advance(0.1);
    // The new popup has not been entered yet, so its mail page has no rows; the late reply must
    // not need a row or a panel to finish.
    EXPECT_EQ(UISystemNotice::Instance()->get_mail_page()->get_items().size(), 0u);  // a new popup
    ASSERT_TRUE(testkit::settle());
    drain_bus();
    // The web data still learns of the claim.
    EXPECT_EQ(w()->mail_list[0].status, 1);
}

}  // namespace
}  // namespace notice_test
