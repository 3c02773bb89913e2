// The shop's month-card page: its cells as one table of cards (places, the
// time left, a card that never ends, a claimed award), the hidden page
// without cards, the daily award against the bundled web server, a refused
// claim, and buying in yuan or in ingots.
#include <ctime>

#include "bank_fixture.h"

#include "features/shop/UIShop.h"
#include "features/shop/UIShopGold.h"
#include "features/shop/UIShopMonth.h"
#include "kit/engine_scene.h"
#include "kit/picture_under.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace bank_test {
namespace {

constexpr const char kAwardPath[] = "/mobile/monthcardaward.php";
constexpr const char kPropsPath[] = "/mobile/userprops.php";
constexpr uint32_t kAllBits = 0xFFFFFFFFu;

struct_product_data card(const std::string& id, int price) {
    struct_product_data p;
    p.id = id;
    p.alias = "month_" + id;
    p.name = "月卡" + id;
    p.type = UIShopMonth::kMonthKind;
    p.price = price;
    return p;
}

class MonthPageTest : public BankFixture {
protected:
    void SetUp() override {
        BankFixture::SetUp();
        g()->set_local_module();
        g()->set_server_words(kAllBits, kAllBits, kAllBits & ~UIShopGold::kPayByIngotModule, kAllBits);
        g()->products = {card("3041", 30), card("3042", 12), card("3043", 90), card("3044", 300)};
        g()->prop_map.clear();
        now_ = g()->get_server_time();
    }
    void TearDown() override {
        g()->products.clear();
        g()->prop_map.clear();
        BankFixture::TearDown();
    }
    // A page entered once, on the main layer.
    UIShopMonth* make_page() {
        auto* page = new UIShopMonth();
        EXPECT_TRUE(page->init());
        page->autorelease();
        page->setPosition(engine::Vec2(100, 100));
        root_->addChild(page);
        page->on_item_enter(0);
        return page;
    }
    // A group prop of the own prop map running for that many seconds more
    // (0: without an end time).
    void set_running(uint32_t id, int64_t seconds) {
        g()->prop_map[id] = struct_prop_info{id, 1, now_ - 60, seconds == 0 ? 0 : now_ + seconds};
    }
    int64_t now_ = 0;
};

TEST_F(MonthPageTest, WithoutCardsThePageIsHidden) {
    struct_product_data gold = card("1006", 6);
    gold.type = 1;
    const std::vector<std::vector<struct_product_data>> lists = {{}, {gold}};
    for (const auto& list : lists) {
        g()->products = list;
        UIShopMonth page;
        ASSERT_TRUE(page.init());
        EXPECT_FALSE(page.isVisible());
        EXPECT_EQ(page.getSize().width, UIShopMonth::kWidth);
    }
}

TEST_F(MonthPageTest, CellsShowEachCardsState) {
    struct Case {
        const char* name;
        int64_t running_seconds;  // -1: not bought
        bool claimed;
        const char* time;
        bool award_active;
    };
    const Case cases[] = {
        {"not bought", -1, false, "持续7天", false},
        {"no hours left", 30, false, "已过期", true},
        {"five hours", 5 * 3600, false, "剩1天", true},
        {"three whole days", 72 * 3600, false, "剩3天", true},
        {"a day part more", 73 * 3600, false, "剩4天", true},
        {"never ends", 0, false, "", true},
        {"claimed today", 72 * 3600, true, "剩3天", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g()->prop_map.clear();
        g()->products = {card("3042", 12)};
        if (c.running_seconds >= 0) set_running(101008, c.running_seconds);
        if (c.claimed) set_running(111008, 3600);
        UIShopMonth* page = make_page();
        ASSERT_EQ(page->get_items().size(), 1u);
        UIShopMonthItem* item = page->get_items()[0];
        const bool running = c.running_seconds >= 0;
        EXPECT_EQ(item->get_time_label()->getString(), c.time);
        EXPECT_EQ(item->get_buy_button()->isVisible(), !running);
        EXPECT_EQ(item->get_renew_button()->isVisible(), running);
        EXPECT_EQ(item->get_award_button()->isVisible(), running);
        if (running) {
            EXPECT_EQ(item->get_award_button()->isBright(), c.award_active);
            EXPECT_EQ(item->get_award_button()->isTouchEnabled(), c.award_active);
        }
        EXPECT_EQ(item->get_price_label()->getString(), "12元");
        if (c.claimed) {
            // A tap on a claimed card's award sends nothing.
            engine::testing::tapWidget(item->get_award_button());
            EXPECT_TRUE(settle());
            EXPECT_EQ(web_->hits(kAwardPath), 0u);
        }
        page->removeFromParent();
    }
}

TEST_F(MonthPageTest, FourCardsFillThePageAndAreBuiltOnce) {
    UIShopMonth* page = make_page();
    ASSERT_EQ(page->get_items().size(), 4u);
    const float xs[] = {93, 279, 465, 651};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(page->get_items()[i]->getPosition().x, xs[i]);
        EXPECT_EQ(page->get_items()[i]->getPosition().y, 220);
        EXPECT_EQ(page->get_items()[i]->getData().id, g()->products[i].id);
    }
    page->on_item_enter(0);
    EXPECT_EQ(page->get_items().size(), 4u);
    EXPECT_EQ(page->getChildrenCount(), 4u);
}

// The flag lies over the card picture, in both its looks: no word of the
// card (its name, its offer) may lie under it. The card's fill is read at
// its left edge, halfway up, where no word stands.
TEST_F(MonthPageTest, TheFlagCoversNoWordOfTheCard) {
    constexpr int kCardBorder = 6;
    UIShopMonth* page = make_page();
    ASSERT_EQ(page->get_items().size(), 4u);
    for (bool bought : {false, true}) {
        if (bought) {
            for (const struct_product_data& p : g()->products) {
                set_running(static_cast<uint32_t>(std::atoi(p.id.c_str()) + UIShopMonthItem::kActiveOffset), 86400);
            }
            for (UIShopMonthItem* item : page->get_items()) item->reload_data();
        }
        for (UIShopMonthItem* item : page->get_items()) {
            SCOPED_TRACE(item->getData().id + (bought ? " bought" : " offered"));
            const engine::ui::Scale9Sprite* picture = item->getImageRenderer();
            const engine::Color4B fill =
                testkit::picture_pixel(picture, 10, static_cast<int>(item->getContentSize().height / 2));
            EXPECT_EQ(testkit::pixels_under_unlike(picture, item->get_flag(), fill, kCardBorder), 0);
        }
    }
}

TEST_F(MonthPageTest, TimeTexts) {
    const std::pair<long long, const char*> cases[] = {{-3, "已过期"}, {0, "已过期"}, {1, "剩1天"}, {23, "剩1天"},
                                                       {24, "剩1天"}, {25, "剩2天"}, {48, "剩2天"}, {73, "剩4天"}};
    for (const auto& [hours, text] : cases) EXPECT_EQ(UIShopMonthItem::time_text(hours), text) << hours;
}

TEST_F(MonthPageTest, TheDailyAwardIsClaimedOnceAndTheCellRefilled) {
    Json::Value props = props_document(1000, 0);
    Json::Value running(Json::objectValue);
    running["propid"] = 101007;
    running["value"] = 1;
    running["starttime"] = Json::Int64(now_ - 60);
    running["endtime"] = Json::Int64(now_ + 3 * 86400);
    props["resdata"]["lists"].append(running);
    web_->state().set_document(kUser, "userprops", props);
    g()->products = {card("3041", 30)};
    set_running(101007, 3 * 86400);
    UIShopMonth* page = make_page();
    ASSERT_EQ(page->get_items().size(), 1u);
    UIShopMonthItem* item = page->get_items()[0];
    std::vector<std::string> found;
    web_->add_api_route("GET", kAwardPath, [&found, this](const httplib::Request& r, httplib::Response& resp) {
        found.push_back(r.get_param_value("foundid"));
        // As the table's route answers.
        const Json::Value reply = web_->state().edit_user(kUser, [](devserver::WebUserEdit& e) {
            e.set_prop(111007, 1);
            return Json::Value();
        });
        (void)reply;
        resp.set_content(R"({"rescode":1,"resmsg":"领取成功","resdata":{"geted_award":{"prop_award":[{"id":1,"cnt":20000}]}}})",
                         "application/json");
    });
    const size_t props_before = web_->hits(kPropsPath);
    ASSERT_TRUE(engine::testing::tapWidget(item->get_award_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(found, std::vector<std::string>{"1007"});
    EXPECT_GT(web_->hits(kPropsPath), props_before);
    ASSERT_TRUE(settle());
    advance(0.5);
    EXPECT_FALSE(item->get_award_button()->isBright());
    EXPECT_FALSE(item->get_award_button()->isTouchEnabled());
}

TEST_F(MonthPageTest, TheTablesRouteGivesTheAwardOncePerCard) {
    Json::Value props = props_document(1000, 0);
    Json::Value running(Json::objectValue);
    running["propid"] = 101007;
    running["value"] = 1;
    running["starttime"] = 0;
    running["endtime"] = 0;
    props["resdata"]["lists"].append(running);
    web_->state().set_document(kUser, "userprops", props);
    g()->products = {card("3041", 30)};
    set_running(101007, 3 * 86400);
    UIShopMonth* page = make_page();
    UIShopMonthItem* item = page->get_items()[0];
    ASSERT_TRUE(engine::testing::tapWidget(item->get_award_button()));
    ASSERT_TRUE(settle());
    // The month card (right 1007) pays its 5000 gold of the day.
    EXPECT_EQ(server_prop(1), 6000);
    EXPECT_EQ(server_prop(111007), 1);
    // A second claim is refused and changes nothing.
    UIHinting::clear_shown();
    item->get_award_button()->setTouchEnabled(true);
    ASSERT_TRUE(engine::testing::tapWidget(item->get_award_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(server_prop(1), 6000);
    EXPECT_EQ(toasts(), std::vector<std::string>{"今日已领取(2)"});
}

TEST_F(MonthPageTest, ASecondTapWhileTheClaimIsOutSendsNothing) {
    Json::Value props = props_document(1000, 0);
    Json::Value running(Json::objectValue);
    running["propid"] = 101007;
    running["value"] = 1;
    running["starttime"] = 0;
    running["endtime"] = 0;
    props["resdata"]["lists"].append(running);
    web_->state().set_document(kUser, "userprops", props);
    g()->products = {card("3041", 30)};
    set_running(101007, 3 * 86400);
    UIShopMonth* page = make_page();
    UIShopMonthItem* item = page->get_items()[0];
    UIHinting::clear_shown();
    // Both taps land before any reply can: the first claim is still out.
    ASSERT_TRUE(engine::testing::tapWidget(item->get_award_button()));
    ASSERT_TRUE(engine::testing::tapWidget(item->get_award_button()));
    ASSERT_TRUE(settle());
    EXPECT_EQ(web_->hits(kAwardPath), 1u);
    EXPECT_EQ(server_prop(1), 6000);
    // The claim's own reply is handled: no refusal of a second claim shows.
    EXPECT_TRUE(toasts().empty()) << toasts().front();
}

TEST_F(MonthPageTest, BuyingGoesToThePaymentInYuanOrInIngots) {
    struct Case {
        bool ingots;
        const char* price;
        const char* popup;
        const char* box;  // the ingot purchase's question; "" for none
    };
    const Case cases[] = {{false, "30元", "UIPay", ""},
                          {true, "300元宝", "UIMessageBox", " 您将花费300元宝兑换【月卡3041】，兑换后剩700元宝，请点击确认?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        g()->set_server_words(kAllBits, kAllBits, c.ingots ? kAllBits : kAllBits & ~UIShopGold::kPayByIngotModule,
                              kAllBits);
        g()->prop_map.clear();
        g()->products = {card("3041", 30)};
        g()->prop_map[2] = struct_prop_info{2, 1000, 0, 0};  // the own ingots
        UIShopMonth* page = make_page();
        UIShopMonthItem* item = page->get_items()[0];
        EXPECT_EQ(item->get_price_label()->getString(), c.price);
        shown_views::clear();
        ASSERT_TRUE(engine::testing::tapWidget(item->get_buy_button()));
        advance(0.3);
        EXPECT_TRUE(shown_views::was_shown(c.popup));
        std::vector<std::string> boxes;
        for (UIMessageBox* box : testkit::main_root_boxes()) {
            if (box->isVisible()) boxes.push_back(box->get_message_label()->getString());
        }
        EXPECT_EQ(boxes, c.box[0] ? std::vector<std::string>{c.box} : std::vector<std::string>{});
        page->removeFromParent();
    }
}

TEST_F(MonthPageTest, TheShopsMonthTabIsThePage) {
    struct Case {
        const char* name;
        bool cards;
    };
    const Case cases[] = {{"with cards", true}, {"without cards", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        struct_product_data gold = card("1006", 6);
        gold.type = 1;
        g()->products = c.cards ? std::vector<struct_product_data>{gold, card("3041", 30), card("3043", 90)}
                                : std::vector<struct_product_data>{gold};
        build_scene();
        UIShop* shop = UIShop::ShowShop();
        ASSERT_NE(shop, nullptr);
        advance(0.3);
        UIShopMonth* page = nullptr;
        for (UIPopupItem* p : shop->get_pages()) {
            if (p != nullptr && p->getTag() == UIShop::kTagMonth) page = dynamic_cast<UIShopMonth*>(p);
        }
        EXPECT_EQ(shop->get_tab(UIShop::kTagMonth) != nullptr, c.cards);
        if (!c.cards) {
            EXPECT_TRUE(page == nullptr || !page->isVisible());
        } else {
            ASSERT_NE(page, nullptr);
            EXPECT_TRUE(page->isVisible());
            shop->SwitchItem(UIShop::kTagMonth);
            advance(0.3);
            ASSERT_EQ(page->get_items().size(), 2u);
            EXPECT_EQ(page->get_items()[1]->getData().id, "3043");
        }
    }
}

// The sample player demo1's props as the bundled web server serves them:
// card 3041 runs less than a day with its award to take, card 3043 runs
// three more days with the award of the day taken, the other two are for
// sale.
TEST_F(MonthPageTest, DemoOnesSampleCardsRunAndOneIsClaimed) {
    constexpr uint32_t kDemo1 = 10001;
    g()->set_server_time(static_cast<int32_t>(std::time(nullptr)));
    const Json::Value props = web_->state().document(kDemo1, "userprops");
    for (const Json::Value& p : props["resdata"]["lists"]) {
        const uint32_t id = static_cast<uint32_t>(p["propid"].asUInt());
        g()->prop_map[id] =
            struct_prop_info{id, p["value"].asInt64(), p["starttime"].asInt64(), p["endtime"].asInt64()};
    }
    UIShopMonth* page = make_page();
    ASSERT_EQ(page->get_items().size(), 4u);
    struct Cell {
        const char* time;
        bool running, award;
    };
    const Cell cells[] = {{"剩1天", true, true}, {"持续7天", false, false}, {"剩3天", true, false},
                          {"持续7天", false, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        UIShopMonthItem* item = page->get_items()[i];
        EXPECT_EQ(item->get_time_label()->getString(), cells[i].time);
        EXPECT_EQ(item->get_award_button()->isVisible(), cells[i].running);
        EXPECT_EQ(item->get_buy_button()->isVisible(), !cells[i].running);
        if (cells[i].running) {
            EXPECT_EQ(item->get_award_button()->isTouchEnabled(), cells[i].award);
        }
    }
}

}  // namespace
}  // namespace bank_test
