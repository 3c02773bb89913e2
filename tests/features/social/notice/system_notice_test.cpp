// The notice and mail popup: which page an opening picks, the tabs (a tap
// re-enters the shown page, the dimmed tab still takes touches), the red
// dots that follow the web-data service while the popup is hidden, and the
// read marks the mail page keeps when the popup closes.
#include "features/social/UIMail.h"
#include "features/social/UIMailItem.h"
#include "features/social/UINotice.h"
#include "features/social/UINoticeItem.h"
#include "features/social/UISystemNotice.h"
#include "notice_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace notice_test {
namespace {

// Tests set the web-data lists and the stored seen ids first, then open the popup, because an
// opening picks its page from them. Opening also drains the bus, since the tab dots follow queued
// messages and would otherwise be read too early.
class SystemNotice : public NoticeTest {
protected:
    UISystemNotice* open() {
        UISystemNotice::ShowSystemNotice();
        advance(0.2);
        drain_bus();
        return UISystemNotice::Instance();
    }
    // Hiding is the way the popup closes; the object stays. The time step lets the closing finish
    // before a test looks at visibility or opens it again.
    void close(UISystemNotice* popup) {
        popup->setVisible(false);
        advance(0.3);
    }
    static int shown_page(UISystemNotice* popup) {
        const bool notice = popup->get_notice_page()->isVisible();
        const bool mail = popup->get_mail_page()->isVisible();
        // Both pages visible, or neither, is no valid state and gets a value of its own instead of
        // the name of a page.
        if (notice == mail) return -2;
        return mail ? UISystemNotice::kPageMail : UISystemNotice::kPageNotice;
    }
};

TEST_F(SystemNotice, OpeningPicksMailThenUnseenNoticesThenTheLastPage) {
    struct opening_case {
        const char* name;
        bool unread_mail;     // a mail with no read mark (tip state 4)
        bool unclaimed_mail;  // a read mail with an attachment (tip state 2)
        bool unseen_notice;
        int expected;
    };
    const opening_case cases[] = {
        {"unread mail over unseen notices", true, false, true, UISystemNotice::kPageMail},
        {"unclaimed mail over unseen notices", false, true, true, UISystemNotice::kPageMail},
        {"unseen notices", false, false, true, UISystemNotice::kPageNotice},
        {"nothing tipped, first opening", false, false, false, UISystemNotice::kPageNotice},
    };
    for (const opening_case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene();  // a fresh popup each case
        w()->notice_list = {notice(1, "一")};
        // The settings database outlives build_scene, so each case writes the seen list: "[1]"
        // marks the only notice as seen, "[]" leaves it unseen.
        g()->set_config_value("notices_10001", c.unseen_notice ? "[]" : "[1]");
        // The lists and read marks belong to the web-data service and not to the scene. Without
        // clearing them, the unread mail of the first case would still decide the later ones.
        w()->mail_list.clear();
        w()->read_mail_ids.clear();
        if (c.unread_mail) w()->mail_list.push_back(mail(7));
        if (c.unclaimed_mail) {
            w()->mail_list.push_back(mail(8, {{1, 100}}));
            // The mark makes mail 8 a read one, so only its unclaimed attachment is left to draw
            // the opening to the mail page.
            w()->read_mail_ids[8] = UIMailItem::kUnclaimed;
        }
        UISystemNotice* popup = open();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(shown_page(popup), c.expected);
        EXPECT_EQ(popup->get_current_page(), c.expected);
        // Both start with values that no case expects, so the checks below pass only if
        // page_context writes them.
        int page = -5;
        std::string text = "x";
        EXPECT_TRUE(popup->page_context(page, text));
        EXPECT_EQ(page, c.expected);
        EXPECT_EQ(text, "");
        EXPECT_EQ(popup->page_name(), "UISystemNotice");
    }
}

TEST_F(SystemNotice, WithoutTipsAReopeningShowsThePageShownLast) {
    w()->notice_list = {notice(1, "一")};
    g()->set_config_value("notices_10001", "[1]");
    // Instance makes the popup without showing it, so no page has been entered yet.
    UISystemNotice* popup = UISystemNotice::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_current_page(), UISystemNotice::kPageNone);
    EXPECT_FALSE(popup->isVisible());
    popup = open();
    EXPECT_EQ(shown_page(popup), UISystemNotice::kPageNotice);
    // Makes mail the page shown last. With no mail and the only notice seen, nothing is tipped,
    // and the reopening below can get the mail page only from that memory.
    ASSERT_TRUE(tap(popup->get_mail_tab()));
    EXPECT_EQ(shown_page(popup), UISystemNotice::kPageMail);
    close(popup);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(open(), popup);  // the same popup, hidden between showings
    EXPECT_EQ(shown_page(popup), UISystemNotice::kPageMail);
}

TEST_F(SystemNotice, ATapOnTheShownTabReentersItsPageWithTheClick) {
    w()->notice_list = {notice(1, "一"), notice(2, "二")};
    g()->set_config_value("notices_10001", "[]");
    UISystemNotice* popup = open();
    UINotice* page = popup->get_notice_page();
    ASSERT_EQ(page->get_items().size(), 2u);
    EXPECT_EQ(page->get_selected(), page->get_items()[0]);
    // The dimmed tab of the shown page still takes touches.
    EXPECT_FALSE(popup->get_notice_tab()->isBright());
    EXPECT_TRUE(popup->get_mail_tab()->isBright());
    EXPECT_TRUE(popup->get_notice_tab()->isTouchEnabled());
    // Opening selected notice 1 and marked it seen; this tap does the same for notice 2, so the
    // stored list grows from [1] to [1,2].
    ASSERT_TRUE(tap(page->get_items()[1]));
    EXPECT_EQ(page->get_selected(), page->get_items()[1]);
    // Forgets the sounds of the row tap, so that the single click checked below is the tab's own.
    engine::AudioEngine::getInstance()->reset();
    ASSERT_TRUE(tap(popup->get_notice_tab()));
    EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
    // Every notice is seen now: the entry selects the first one.
    EXPECT_EQ(page->get_selected(), page->get_items()[0]);
    EXPECT_EQ(shown_page(popup), UISystemNotice::kPageNotice);
}

TEST_F(SystemNotice, TabDotsFollowTheWebDataWhileThePopupIsHidden) {
    w()->notice_list = {notice(1, "一")};
    g()->set_config_value("notices_10001", "[1]");
    // The popup is made but never opened in this test, so a dot that changes does so through the
    // messages alone.
    UISystemNotice* popup = UISystemNotice::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->get_notice_tab()->get_tips());
    EXPECT_FALSE(popup->get_mail_tab()->get_tips());

    g()->set_config_value("notices_10001", "[]");
    // Writing the setting directly tells the popup nothing. The message makes it work the dot out
    // again, and it arrives only when the bus is drained.
    get_share_game_observer()->post("MSG_UPDATE_TIP_NOTICE", nullptr);
    drain_bus();
    EXPECT_TRUE(popup->get_notice_tab()->get_tips());

    // The mail tip message comes with the text "mail" or with nothing.
    for (engine::Ref* object : {static_cast<engine::Ref*>(engine::String::create("mail")),
                                static_cast<engine::Ref*>(nullptr)}) {
        SCOPED_TRACE(object != nullptr ? "mail" : "no object");
        w()->mail_list = {mail(7)};
        // The first pass leaves mail 7 marked as read, with its dot out. Clearing the marks makes
        // it unread again, so the second pass has to light the dot from a message without an
        // object.
        w()->read_mail_ids.clear();
        get_share_game_observer()->post("MSG_UPDATE_TIP_MAIL", object);
        drain_bus();
        EXPECT_TRUE(popup->get_mail_tab()->get_tips());
        // Mail 7 has no attachment, so a read mark of 0 leaves nothing to tip.
        w()->read_mail_ids[7] = 0;
        get_share_game_observer()->post("MSG_UPDATE_TIP_MAIL", object);
        drain_bus();
        EXPECT_FALSE(popup->get_mail_tab()->get_tips());
    }
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(SystemNotice, ClosingSavesTheReadMarksOfTheMailPage) {
    w()->mail_list = {mail(7), mail(8, {{1, 100}})};
    UISystemNotice* popup = open();
    ASSERT_EQ(shown_page(popup), UISystemNotice::kPageMail);
    // Opened in the map, not yet stored.
    EXPECT_EQ(w()->read_mail_ids[7], 0);
    EXPECT_EQ(g()->get_config_value("mails_10001", "(none)"), "(none)");
    close(popup);
    // Only mail 7, which the page selected on opening, has a mark to save. Mail 8 was never opened
    // and is missing from the stored list, so it stays unread.
    EXPECT_EQ(g()->get_config_value("mails_10001", "(none)"), R"([{"id":7,"status":0}])");
    EXPECT_FALSE(popup->get_mail_page()->is_loaded());
}

TEST_F(SystemNotice, ANewLobbyMakesANewPopup) {
    UISystemNotice* first = open();
    ASSERT_NE(first, nullptr);
    // Replaces the scene and its main layer, so the first pointer must not be used from here on.
    build_scene();
    advance(0.1);
    UISystemNotice* second = UISystemNotice::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getParent(), nullptr);
    // The new popup is judged by where it hangs and not by comparing pointers, since a new object
    // can be given the address of a freed one.
    EXPECT_TRUE(UIBaseView::is_under_main(second));
}

}  // namespace
}  // namespace notice_test
