// The notices page: the first unseen notice is selected and at once seen
// (the setting, the marker, the dot), the button walks the unseen notices
// and closes the popup at the end or posts the notice's task command, the
// stored seen ids are outside input, the empty list, reloads and the
// scrolling that brings the selected row into view.
#include "features/social/UINotice.h"
#include "features/social/UINoticeItem.h"
#include "features/social/UINoticePanel.h"
#include "features/social/UISystemNotice.h"
#include "notice_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace notice_test {
namespace {

class NoticePage : public NoticeTest {
protected:
    UISystemNotice* open() {
        UISystemNotice::ShowSystemNotice();
        advance(0.2);
        drain_bus();
        return UISystemNotice::Instance();
    }
    UINotice* page() { return UISystemNotice::Instance()->get_notice_page(); }
    int selected_id() {
        UINoticeItem* item = page()->get_selected();
        return item != nullptr ? item->getNoticeData().id : -1;
    }
    std::vector<struct_notice_data> notices(int n) {
        std::vector<struct_notice_data> out;
        for (int i = 1; i <= n; ++i) out.push_back(notice(i * 10, "公告" + std::to_string(i)));
        return out;
    }
};

TEST_F(NoticePage, TheFirstUnseenNoticeIsSelectedAndAtOnceSeen) {
    w()->notice_list = notices(3);
    g()->set_config_value("notices_10001", "[10]");
    bus_log tips({"MSG_UPDATE_TIP_NOTICE"});
    UISystemNotice* popup = open();
    EXPECT_EQ(selected_id(), 20);
    EXPECT_EQ(seen_setting(), "[10,20]");
    EXPECT_EQ(tips.texts, strings{"(none)"});
    UINoticeItem* row = page()->get_selected();
    EXPECT_TRUE(row->getNoticeStatus());
    EXPECT_EQ(row->get_marker()->getTextureFile(), package_file("common/notice/read.png"));
    EXPECT_EQ(page()->get_items()[2]->get_marker()->getTextureFile(), package_file("common/notice/unread.png"));
    EXPECT_FALSE(row->isBright());  // the selected look
    ASSERT_NE(page()->get_shown_panel(), nullptr);
    EXPECT_EQ(page()->get_shown_panel()->get_title()->getText(), "公告2");
    EXPECT_EQ(page()->get_shown_panel()->get_caption()->getText(), "我知道了");
    // One unseen notice is left: the tab keeps its dot.
    EXPECT_TRUE(popup->get_notice_tab()->get_tips());
    // The last unseen one, tapped: the dot goes out.
    ASSERT_TRUE(tap(page()->get_items()[2]));
    drain_bus();
    EXPECT_EQ(seen_setting(), "[10,20,30]");
    EXPECT_FALSE(popup->get_notice_tab()->get_tips());
    EXPECT_EQ(page()->panel_count(), 2u);
}

TEST_F(NoticePage, WithEveryNoticeSeenTheFirstIsSelectedAtTheTop) {
    w()->notice_list = notices(6);
    g()->set_config_value("notices_10001", "[10,20,30,40,50,60,99]");
    open();
    EXPECT_EQ(selected_id(), 10);
    EXPECT_FLOAT_EQ(page()->get_list()->getInnerContainerPosition().y,
                    page()->get_list()->getSize().height - page()->get_list()->getInnerContainerSize().height);
    // Ids no longer listed stay stored.
    EXPECT_EQ(seen_setting(), "[10,20,30,40,50,60,99]");
}

TEST_F(NoticePage, TheButtonWalksTheUnseenNoticesAndClosesThePopupAtTheEnd) {
    w()->notice_list = notices(3);
    g()->set_config_value("notices_10001", "[20]");
    UISystemNotice* popup = open();
    EXPECT_EQ(selected_id(), 10);
    const int order[] = {30};
    for (int expected : order) {
        ASSERT_TRUE(tap(page()->get_shown_panel()->get_button()));
        drain_bus();
        EXPECT_EQ(selected_id(), expected);
        EXPECT_TRUE(popup->isVisible());
    }
    ASSERT_TRUE(tap(page()->get_shown_panel()->get_button()));
    drain_bus();
    advance(0.3);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(seen_setting(), "[10,20,30]");
}

TEST_F(NoticePage, ANoticeWithAnActionPostsItAndThePopupStays) {
    w()->notice_list = {notice(5, "活动", "open:4", "去看看")};
    bus_log tasks({"MSG_DO_TASK"});
    UISystemNotice* popup = open();
    EXPECT_EQ(page()->get_shown_panel()->get_caption()->getText(), "去看看");
    engine::AudioEngine::getInstance()->reset();
    ASSERT_TRUE(tap(page()->get_shown_panel()->get_button()));
    drain_bus();
    advance(0.3);
    EXPECT_EQ(tasks.texts, strings{"open:4"});
    EXPECT_EQ(testkit::played_effects(), strings{"click.mp3"});
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(NoticePage, StoredSeenIdsAreOutsideInput) {
    struct stored_case {
        const char* text;
        std::set<int> seen;
    };
    const stored_case cases[] = {
        {"[3,7,12]", {3, 7, 12}},
        {"[12,3,3]", {3, 12}},
        {"not json", {}},
        {R"({"id":3})", {}},
        {"7", {}},
        {R"([3,"7",1.5,null,[4],{"a":5},true,-2,99999999999])", {3, -2}},
    };
    for (const stored_case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UINotice::read_seen(c.text), c.seen);
    }
    EXPECT_EQ(UINotice::seen_text({12, 3, 7}), "[3,7,12]");
    EXPECT_EQ(UINotice::seen_text({}), "[]");

    // Unreadable: every notice is unseen, and the first selection writes a
    // valid list of that notice alone.
    w()->notice_list = notices(2);
    g()->set_config_value("notices_10001", "[10,");
    open();
    EXPECT_EQ(selected_id(), 10);
    EXPECT_FALSE(page()->get_items()[1]->getNoticeStatus());
    EXPECT_EQ(seen_setting(), "[10]");
}

TEST_F(NoticePage, AnEmptyListShowsTheWideBackAndThePicture) {
    open();
    EXPECT_TRUE(page()->get_empty()->isVisible());
    EXPECT_FALSE(page()->get_list()->isVisible());
    EXPECT_EQ(page()->get_back()->getSize().width, 872);
    EXPECT_EQ(page()->get_back()->getPosition(), engine::Vec2(453, 266));
    EXPECT_EQ(page()->get_shown_panel(), nullptr);
}

TEST_F(NoticePage, AReloadRebuildsTheRowsAndSelectsAgain) {
    w()->notice_list = notices(2);
    g()->set_config_value("notices_10001", "[10,20]");
    UISystemNotice* popup = open();
    EXPECT_EQ(selected_id(), 10);
    popup->setVisible(false);
    advance(0.3);
    // A new list while the popup is closed: rebuilt at once.
    w()->notice_list = {notice(20, "旧"), notice(30, "新"), notice(40, "更新")};
    get_share_game_observer()->post("MSG_WEB_NOTICE_DATA_UPDATA", nullptr);
    drain_bus();
    ASSERT_EQ(page()->get_items().size(), 3u);
    EXPECT_EQ(selected_id(), 30);
    EXPECT_EQ(page()->get_items()[0]->getNoticeData().title, "旧");
    EXPECT_EQ(page()->get_items()[0]->getPosition(), engine::Vec2(112, 500 - 45));
    EXPECT_EQ(page()->get_items()[2]->getPosition(), engine::Vec2(112, 500 - 45 - 180));
    EXPECT_FALSE(page()->get_empty()->isVisible());
    EXPECT_EQ(page()->get_back()->getSize().width, 666);
    // A later entry selects only: the rows stay.
    UINoticeItem* first = page()->get_items()[0];
    open();
    EXPECT_EQ(page()->get_items()[0], first);
    EXPECT_EQ(selected_id(), 40);
    // The panel of a notice is made once, refilled at each selection.
    w()->notice_list = {notice(20, "旧的新标题")};
    get_share_game_observer()->post("MSG_WEB_NOTICE_DATA_UPDATA", nullptr);
    drain_bus();
    EXPECT_EQ(page()->get_shown_panel()->get_title()->getText(), "旧的新标题");
    EXPECT_EQ(page()->panel_count(), 4u);
    // An empty list leaves the rows and the panel as they were.
    w()->notice_list.clear();
    get_share_game_observer()->post("MSG_WEB_NOTICE_DATA_UPDATA", nullptr);
    drain_bus();
    EXPECT_TRUE(page()->get_empty()->isVisible());
    EXPECT_EQ(page()->get_items().size(), 1u);
}

TEST_F(NoticePage, TheSelectedRowIsScrolledIntoView) {
    // Ten rows of 90 in a list 500 high: the inner height is 900.
    struct scroll_case {
        int unseen;   // the only unseen row
        float inner_y;
    };
    const float top = 500 - 900;
    const scroll_case cases[] = {
        {0, top},
        {2, top},
        {3, -static_cast<float>(static_cast<int>((900 - 45 - 270) - 270))},
        {5, -static_cast<float>(static_cast<int>((900 - 45 - 450) - 270))},
        {7, -static_cast<float>(static_cast<int>((900 - 45 - 630) - 270))},
        {8, 0},
        {9, 0},
    };
    for (const scroll_case& c : cases) {
        SCOPED_TRACE(c.unseen);
        build_scene();
        w()->notice_list = notices(10);
        std::set<int> seen;
        for (int i = 0; i < 10; ++i) {
            if (i != c.unseen) seen.insert((i + 1) * 10);
        }
        g()->set_config_value("notices_10001", UINotice::seen_text(seen));
        open();
        EXPECT_EQ(selected_id(), (c.unseen + 1) * 10);
        EXPECT_FLOAT_EQ(page()->get_list()->getInnerContainerPosition().y, c.inner_y);
    }
}

}  // namespace
}  // namespace notice_test
