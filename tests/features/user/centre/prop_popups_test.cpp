// The right renewal popup and the prop-use popup: the renewal's rows over the
// feature bit and the held props, their places, each row button's effect,
// the use replies (a success closes, a refusal stays), the reload only while
// visible; the prop-use popup's texts, its silence without a description
// and its use.
#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "core/web_api.h"
#include "engine/value.h"
#include "features/user/UIPropUse.h"
#include "features/user/UIUserRightRenew.h"
#include "kit/shown_views.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

// The server time during these tests, and the middle from which hold() builds the windows of the
// held props.
constexpr int64_t kNow = 1000000;

// Collects the text of each MSG_DO_TASK message for as long as it lives. The listener is
// registered with the bare object address, so the destructor has to remove it; a recorder made
// inside a loop therefore sees only its own round.
class TaskRecorder : public engine::Ref {
public:
    TaskRecorder() { get_share_game_observer()->insert_listener(this, &TaskRecorder::on_task, "MSG_DO_TASK"); }
    ~TaskRecorder() override { get_share_game_observer()->delete_listener(this, "MSG_DO_TASK"); }
    void on_task(engine::Ref* object) {
        auto* text = dynamic_cast<engine::String*>(object);
        // A message without a string is kept as an empty entry, so an unexpected task still makes
        // the comparison fail.
        tasks.push_back(text != nullptr ? text->getString() : std::string());
    }
    std::vector<std::string> tasks;
};

// Builds a small world of one right with four props, of which only 1008 is held, and answers the
// web requests locally. The tests then change the props, the held counts or the reply to reach
// each branch.
class PropPopups : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        g()->set_server_time(kNow);
        g()->set_local_module();
        // The second word is the one the row cases vary: with 1024 the shop entries are offered,
        // with 0 only held props remain.
        g()->set_server_words(0, 1024, 0, 0);
        g()->self_user_data.user_id = 10001;
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->status_describes.clear();
        set_url(web_api::kUseProp, "/use?prop={PROPID}&param={PARAM}");
        set_url(web_api::kUserProps, "/props");
        // The default replies are an empty prop list and a successful use. A test that needs a
        // refusal serves /use again with another body.
        http_.serve("/props", R"({"rescode":1,"resdata":{"lists":[]}})", "application/json");
        http_.serve("/use", R"({"rescode":1})", "application/json");
        struct_status_describe right;
        right.id = 101007;
        right.name = "VIP";
        right.prop_use = 1;
        right.props = {1007, 1008, 3001, 1009};
        g()->status_describes.push_back(right);
        // 3001 gets no description here because it is a product: its name comes from
        // g()->products. The ids 1020 and 1201 are not in the right's list yet; the button test
        // adds them.
        for (int id : {1007, 1008, 1009, 1020, 1201}) describe(id);
        hold(1008, 2);
        struct_product_data product;
        product.id = "3001";
        product.name = "特权礼包";
        product.desc = "礼包说明";
        // Copied before the test product is added, so TearDown can put back the list that was
        // there. The prop maps and descriptions are simply cleared.
        products_before_ = g()->products;
        g()->products.push_back(product);
    }
    void TearDown() override {
        g()->products = products_before_;
        g()->prop_map.clear();
        g()->prop_describes.clear();
        g()->status_describes.clear();
        g()->set_server_words(0, 0, 0, 0);
        AccountTest::TearDown();
    }
    static void describe(int id) {
        struct_prop_describe d;
        d.id = id;
        d.name = "道具" + std::to_string(id);
        d.desc = "说明" + std::to_string(id);
        g()->prop_describes[id] = d;
    }
    // Makes a prop count as held now: its window runs from 999900 to 1001000, around the fixed
    // server time.
    static void hold(int id, int count) {
        g()->set_group_prop_data(static_cast<uint32_t>(id), count, kNow - 100, kNow + 1000);
    }
    // Runs until the queue is empty and not just once, so messages posted by a listener during the
    // delivery are handled too.
    static void pump_bus() {
        while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    }
    // Lists the item ids in row order, so comparisons cover the order as well as the content.
    static std::vector<int> ids(UIUserRightRenew* popup) {
        std::vector<int> out;
        for (UIRenewItem* row : popup->get_rows()) out.push_back(row->get_item_id());
        return out;
    }
    UIUserRightRenew* open_renew(int status) {
        UIUserRightRenew::ShowUserRightRenew(status);
        advance(0.3);
        return UIUserRightRenew::Instance();
    }
    std::vector<struct_product_data> products_before_;
};

TEST_F(PropPopups, RenewalRows) {
    struct rows_case {
        const char* what;
        int status;
        uint32_t module;
        std::vector<int> ids;
        float height;
    };
    // The held 1008 moves to the front and the others keep the order of the right's list. A prop
    // id such as 1007 leads to the right that contains it and gives the same rows as the status
    // id. Each row takes 130 points, so four rows need 520; a single row leaves the height at 290,
    // the least the list uses.
    const rows_case cases[] = {
        {"shop, status id", 101007, 1024, {1008, 1007, 3001, 1009}, 520},
        {"shop, prop id", 1007, 1024, {1008, 1007, 3001, 1009}, 520},
        {"no shop", 1007, 0, {1008}, 290},
    };
    for (const rows_case& c : cases) {
        SCOPED_TRACE(c.what);
        g()->set_server_words(0, c.module, 0, 0);
        UIUserRightRenew* popup = open_renew(c.status);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_EQ(ids(popup), c.ids);
        EXPECT_EQ(popup->get_list()->getInnerContainerSize().height, c.height);
        // The first row's centre lies 65 points, half a row, below the top: 520 gives 455 and 290
        // gives 225.
        EXPECT_EQ(popup->get_rows()[0]->getPosition(), engine::Vec2(297, c.height - 65));
        int context = 0;
        std::string text = "x";
        EXPECT_TRUE(popup->page_context(context, text));
        // The context is the id the popup was opened with, not the status id it was resolved to:
        // opening with 1007 reports 1007.
        EXPECT_EQ(context, c.status);
        popup->setVisible(false);
        advance(0.5);
    }
    // Two rows fill the list without scrolling.
    g()->status_describes[0].props = {1008, 3001};
    // Turns the shop back on, since the last case above switched it off and 3001 would then have
    // no row.
    g()->set_server_words(0, 1024, 0, 0);
    UIUserRightRenew* popup = open_renew(101007);
    ASSERT_EQ(popup->get_rows().size(), 2u);
    // Two rows need only 260 of the 290 points, so they are placed from the top: 290 - 65 = 225,
    // and 130 lower 95.
    EXPECT_EQ(popup->get_rows()[0]->getPosition(), engine::Vec2(297, 225));
    EXPECT_EQ(popup->get_rows()[1]->getPosition(), engine::Vec2(297, 95));
    EXPECT_EQ(popup->get_rows()[0]->get_count()->getString(), "x2");
    EXPECT_TRUE(popup->get_rows()[0]->get_badge()->isVisible());
    EXPECT_FALSE(popup->get_rows()[1]->get_badge()->isVisible());
    EXPECT_EQ(popup->get_rows()[1]->get_name()->getString(), "特权礼包");
    save_shot("UIUserRightRenew");

    // Visible, it follows the own data; hidden, it does not.
    hold(1007, 1);
    // Both props are held by now, so neither moves ahead of the other and the rows follow the
    // list's order.
    g()->status_describes[0].props = {1007, 1008};
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(ids(popup), (std::vector<int>{1007, 1008}));
    popup->setVisible(false);
    advance(0.5);
    // With the shop on, a reload would replace the rows by 1009 alone. The unchanged ids prove
    // that the hidden popup ignored the message.
    g()->status_describes[0].props = {1009};
    g()->update_user_data();
    pump_bus();
    EXPECT_EQ(ids(popup), (std::vector<int>{1007, 1008}));
}

TEST_F(PropPopups, RenewalButtons) {
    // Holding 1020 and 1201 sends their buttons down the path for using a prop; 1009 and 3001 stay
    // unheld and take the buying paths.
    hold(1020, 1);
    hold(1201, 1);
    g()->status_describes[0].props = {1008, 1020, 1201, 1009, 3001};
    struct_prop_product offer;  // the ingot purchase of the missing prop
    offer.id = 1009;
    offer.logo = 1009;
    offer.price = 10;
    offer.prop_count = 1;
    offer.fund_name = "10元宝";
    offer.pay_type = 2;
    // The shared setup does not save this list, so the test keeps its own copy and restores it at
    // the end.
    const std::vector<struct_prop_product> offers_before = g()->prop_products;
    g()->prop_products.push_back(offer);
    // Every possible effect of a press has its own field, and all of them are compared each time,
    // so a button that does something extra fails too.
    struct button_case {
        int id;
        std::vector<std::string> screen;
        std::vector<std::string> tasks;
        std::vector<std::string> toasts;
        size_t uses;
        bool open_after;
    };
    // Only 1008 sends a request, and its success closes the popup. 1020 and 1201 are held but end
    // in a hint without a request. 1009 has an offer and opens the purchase popup, while 3001 is a
    // product and posts a buy task with its id.
    const button_case cases[] = {
        {1008, {}, {}, {"道具已使用成功"}, 1, false},
        {1020, {}, {}, {"只有在房间中才可以使用该道具"}, 0, true},
        {1201, {}, {}, {"商品不存在，请稍后再试"}, 0, true},
        {1009, {"UIPropBuy shown"}, {}, {}, 0, true},
        {3001, {}, {"buy:3001"}, {}, 0, true},
    };
    for (const button_case& c : cases) {
        SCOPED_TRACE(c.id);
        // Shown again for each case, because the first one closes it and every round ends by
        // hiding it.
        UIUserRightRenew* popup = open_renew(101007);
        ASSERT_NE(popup, nullptr);
        UIRenewItem* row = nullptr;
        for (UIRenewItem* r : popup->get_rows()) {
            if (r->get_item_id() == c.id) row = r;
        }
        ASSERT_NE(row, nullptr);
        // Created after the popup is open and right before the press, so the list holds this
        // button's tasks only.
        TaskRecorder recorder;
        shown_views::clear();
        UIHinting::clear_shown();
        // The server's counter keeps growing over the cases, so each round compares the
        // difference.
        const size_t before = http_.hits("/use");
        // Rows below the list's view are pressed through the handler.
        popup->on_btn_use(row->get_button(), engine::ui::Widget::TouchEventType::ENDED);
        // Waits for the reply of a request before the bus is emptied, so the toast, the tasks and
        // the popup's visibility are final when they are read.
        ASSERT_TRUE(testkit::settle());
        pump_bus();
        std::vector<std::string> screen = shown_views::shown();
        // A toast enters the log of shown views as well. Its text is compared separately below, so
        // the entry is removed here.
        screen.erase(std::remove(screen.begin(), screen.end(), "UIHinting shown"), screen.end());
        EXPECT_EQ(screen, c.screen);
        EXPECT_EQ(recorder.tasks, c.tasks);
        EXPECT_EQ(toasts(), c.toasts);
        EXPECT_EQ(http_.hits("/use") - before, c.uses);
        EXPECT_EQ(popup->isVisible(), c.open_after);
        popup->setVisible(false);
        advance(0.5);
    }
    // A refused use keeps the popup open.
    http_.serve("/use", R"({"rescode":4,"resmsg":"不行"})", "application/json");
    UIUserRightRenew* popup = open_renew(101007);
    UIHinting::clear_shown();
    // Called directly, without a row button, as only the handling of the reply matters here. The
    // toast joins the server's message and its code: "不行" and 4 give "不行(4)".
    popup->request_use_prop(1008);
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(toasts(), std::vector<std::string>{"不行(4)"});
    EXPECT_TRUE(popup->isVisible());
    g()->prop_products = offers_before;
}

TEST_F(PropPopups, PropUse) {
    // No description: nothing shows.
    UIPropUse::ShowPropUse(5555);
    advance(0.3);
    UIPropUse* popup = UIPropUse::Instance();
    // The refused call still has to create the popup, which stays hidden; this pointer is used for
    // the rest of the test.
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());

    hold(1007, 3);
    UIPropUse::ShowPropUse(1007);
    advance(0.3);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->get_count()->getString(), "数量:3");
    EXPECT_EQ(popup->get_name()->getString(), "道具1007");
    EXPECT_EQ(popup->get_desc()->getString(), "说明1007");
    save_shot("UIPropUse");

    // A refusal stays; a success closes.
    struct reply_case {
        const char* body;
        const char* toast;
        bool open_after;
    };
    // The order matters: the refusal leaves the popup open, so the second case can tap the same
    // button without a new showing, and the success then closes it.
    const reply_case cases[] = {
        {R"({"rescode":2,"resmsg":"不能用"})", "不能用(2)", true},
        {R"({"rescode":1})", "道具已使用成功", false},
    };
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.body);
        http_.serve("/use", c.body, "application/json");
        UIHinting::clear_shown();
        ASSERT_TRUE(tap(popup->get_use()));
        ASSERT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        EXPECT_EQ(popup->isVisible(), c.open_after);
        // The id fills the first placeholder and the second becomes an empty text, so the
        // parameter is sent without a value.
        EXPECT_EQ(http_.requests("/use").back().query, "prop=1007&param=");
    }
    // A prop no longer held: nothing happens.
    UIPropUse::ShowPropUse(1007);
    advance(0.3);
    // Removed while the popup is already open, so the tap itself has to notice that the prop is
    // gone.
    g()->prop_map.erase(1007);
    const size_t before = http_.hits("/use");
    ASSERT_TRUE(tap(popup->get_use()));
    // Gives a wrongly sent request time to arrive; without the wait, the unchanged counter would
    // prove little.
    ASSERT_TRUE(testkit::settle());
    EXPECT_EQ(http_.hits("/use"), before);
}

}  // namespace
}  // namespace user_centre_test
