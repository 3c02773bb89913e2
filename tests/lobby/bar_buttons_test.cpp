// The lobby bars' see-through buttons take touches over the area their
// animation covers, and every red dot sits where it belongs and pulses.
#include "engine/audio_engine.h"
#include "engine/ui/image_view.h"
#include "features/contest/UIGameHelp.h"
#include "features/shop/UIShop.h"
#include "kit/shown_views.h"
#include "lobby_fixture.h"
#include "ui/kit/UIButtonEx.h"

namespace lobby_test {
namespace {

class BarButtons : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        set_items({{101, {101}}});
        // Shop and first charge (module bits 1024 and 0x800000), exchange,
        // activity, task, notice; noble and newbie tasks (module2 64 and 32).
        get_share_global_data()->set_server_words(0, 1024 | 0x800000 | 256 | 8192 | 0x10000 | 2048, 64 | 32, 0);
        open_lobby(2);
    }
};

TEST_F(BarButtons, SeeThroughButtonsHaveTheSizeTheirAnimationCovers) {
    const struct {
        const char* name;
        float w, h;
    } rows[] = {
        {"shop", 100, 100},       {"shop_first", 80, 80},  {"cornucopia", 80, 80},
        {"newbie_task", 80, 80},  {"top_noble", 80, 80},   {"regression", 80, 70},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        UIButtonEx* b = layer_->button(r.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getSize().width, r.w);
        EXPECT_EQ(b->getSize().height, r.h);
    }
}

TEST_F(BarButtons, ATapAwayFromTheCentreOfASeeThroughButtonStillActs) {
    for (const char* name : {"shop", "shop_first"}) {
        SCOPED_TRACE(name);
        UIButtonEx* b = layer_->button(name);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        engine::AudioEngine::getInstance()->clearCalls();
        // 30 points right of the centre: inside 80 x 80, far outside the
        // clear picture itself.
        engine::testing::tapAt(engine::testing::widgetCenter(b) + engine::Vec2(30, 0));
        engine::testing::advanceFrames(1);
        EXPECT_EQ(sounds(), std::vector<std::string>{"click.mp3"});
        // The shop stays open over the lobby until closed.
        if (std::string(name) == "shop") {
            ASSERT_NE(UIShop::Instance(), nullptr);
            UIShop::Instance()->setVisible(false);
        }
        UIBaseView::clearWaitVisible();
        engine::testing::advance(0.5);
    }
}

TEST_F(BarButtons, RedDotsSitWhereTheirButtonsPutThem) {
    const auto third = [this](const char* name, float dx) {
        const engine::Size s = layer_->button(name)->getSize();
        return engine::Vec2(s.width / 3 + dx, s.height / 3);
    };
    const struct {
        const char* name;
        engine::Vec2 at;
    } rows[] = {
        {"notice", {25, 18}},
        {"package", {18, 18}},
        {"shop", {39, 39}},
        {"newbie_task", third("newbie_task", -5)},
        {"regression", third("regression", -5)},
        {"cornucopia", third("cornucopia", 0)},
        {"activity", third("activity", 0)},
        {"exchange", third("exchange", 0)},
        {"task", third("task", 0)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        UIButtonEx* b = layer_->button(r.name);
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->tip->getPositionX(), r.at.x);
        EXPECT_FLOAT_EQ(b->tip->getPositionY(), r.at.y);
    }
}

TEST_F(BarButtons, TheRulesButtonShowsItsPictureThroughItsTip) {
    UIButtonEx* rules = layer_->button("rules");
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->tip->isVisible());
    EXPECT_NE(rules->tip->getTextureFile().find("scene_room/rule.png"), std::string::npos)
        << rules->tip->getTextureFile();
}

TEST_F(BarButtons, TheRulesButtonOpensTheRulePicturesOfItsGame) {
    UIButtonEx* rules = layer_->button("rules");
    ASSERT_NE(rules, nullptr);
    rules->setTag(101);
    layer_->rule_top()->setVisible(true);  // the rule part of view 3
    shown_views::clear();
    press(rules);
    engine::testing::advance(0.2);
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIGameHelp shown"});
    UIGameHelp* help = UIGameHelp::Instance();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->get_game_id(), 101);
    ASSERT_NE(help->get_current(), nullptr);
    EXPECT_EQ(help->get_current()->getTag(), 101);
    // The sample game's pictures stop at its gap: rule_1 and rule_2.
    EXPECT_EQ(help->get_rule_view()->getInnerContainer()->getChildren().size(), 2u);
}

TEST_F(BarButtons, DotsShownByTheBusPulse) {
    class_global_data* global = get_share_global_data();
    // An open month card with its daily award not taken: the shop dot.
    struct_prop_info card;
    card.id = 101007;
    card.value = 1;
    global->prop_map[card.id] = card;
    for (const char* message : {"MSG_WEB_DISCOUNT_DATA_UDATA", "MSG_UPDATE_SELF_DATA"}) {
        SCOPED_TRACE(message);
        UIButtonEx* shop = layer_->button("shop");
        shop->hide_tip();
        get_share_game_observer()->send(message, nullptr);
        EXPECT_TRUE(shop->tip->isVisible());
        EXPECT_GT(shop->tip->getNumberOfRunningActions(), 0) << "the dot shows without its pulse";
    }
    global->prop_map.clear();
}

}  // namespace
}  // namespace lobby_test
