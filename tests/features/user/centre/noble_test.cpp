// The noble popup: the progress line and bar over the own level, the chosen
// level, the paid money and the active status; the level shown for each
// opening; the check box's setting; the help and buy buttons.
#include "account/account_fixture.h"
#include "core/class_game_observer.h"
#include "features/user/UINoble.h"
#include "kit/drawn_layout.h"
#include "kit/shown_views.h"

namespace user_centre_test {
namespace {

using account_test::AccountTest;

// The payment from which each level starts, with level n at index n - 1. A paid sum of 2500 lies
// between 2000 (level 5) and 3000 (level 6), so it stands for level 5 in the tests below.
constexpr int64_t kMinpay[] = {6, 100, 500, 1000, 2000, 3000, 5000, 8000};

// Fills the noble table with eight levels and starts from a player who has paid nothing and whose
// status has run out. The tests then change the paid sum and the status through set_player() and
// show the popup through open().
class Noble : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // Must come before set_player(), which builds the status window from the server time.
        g()->set_server_time(1000000);
        g()->noble_table.clear();
        for (int level = 1; level <= 8; ++level) {
            struct_noble_data noble;
            noble.id = level;
            noble.minpay = static_cast<int32_t>(kMinpay[level - 1]);
            g()->noble_table.push_back(noble);
        }
        set_player(0, false);
    }
    void TearDown() override {
        g()->noble_table.clear();
        AccountTest::TearDown();
    }
    // Sets the two inputs of the progress line. Both branches store the same status value 1 and
    // differ only in its time window: at server time 1000000 an active status runs from 999900 to
    // 1000100, a lapsed one from 999800 to 999900.
    void set_player(int64_t paid, bool active) {
        g()->set_prop_value_by_id(UINoble::kPaidValue, paid);
        // The time passes through an unsigned 32-bit value and is then widened, so the window's
        // subtractions are done in signed 64-bit numbers.
        const int64_t now = static_cast<uint32_t>(g()->get_server_time());
        if (active) {
            g()->set_group_prop_data(UINoble::kActiveStatus, 1, now - 100, now + 100);
        } else {
            g()->set_group_prop_data(UINoble::kActiveStatus, 1, now - 200, now - 100);
        }
    }
    // Shows the popup for the wanted level and lets 0.2 seconds pass. The result may be null, so
    // callers check it before use.
    UINoble* open(int level) {
        UINoble::ShowNoble(level);
        advance(0.2);
        return UINoble::Instance();
    }
    // Turns a label into one comparable string, with "-" for a hidden one, so a single vector
    // comparison checks both visibility and text. The label must be a Text or a TextBMFont, since
    // the second cast is used without a check.
    static std::string shown_text(engine::ui::Widget* label) {
        if (!label->isVisible()) return "-";
        if (auto* text = dynamic_cast<engine::ui::Text*>(label)) return text->getString();
        return dynamic_cast<engine::ui::TextBMFont*>(label)->getString();
    }
};

TEST_F(Noble, ProgressOverLevelSelectionPaidAndStatus) {
    // The percent is written as the plain quotient and may exceed 100; the comparison below limits
    // it to what the bar can show.
    struct progress_case {
        const char* what;
        int64_t paid;
        bool active;
        int show;  // the level asked for
        std::vector<std::string> line;  // lead, amount, middle, target ("-" hidden)
        const char* bar;
        int percent;
    };
    // With an active status, a level already reached gives way to the next one: 2500 paid and
    // level 3 asked leads to level 6, with 3000 - 2500 = 500 missing and 2500 / 3000 = 83 percent.
    // A higher level is taken as asked: level 7 needs 5000 - 2500 = 2500 more. A lapsed status
    // names the own level as the one to restore, while the bar still runs to the next, as in
    // 1500/2000. At level 8 the active text stops at 8000/8000, but the lapsed one shows the full
    // 8500.
    const progress_case cases[] = {
        {"no noble, level 1", 0, false, 0, {"充值任意金额开通贵族", "-", "-", "-"}, "0/6", 0},
        {"no noble paying, level 1", 5, false, 1, {"充值任意金额开通贵族", "-", "-", "-"}, "5/6", 0},
        {"no noble, level 3", 5, false, 3, {"充值", "495元", "可成为", "贵族3"}, "5/500", 1},
        {"level 5 active, asks 3", 2500, true, 3, {"充值", "500元", "可成为", "贵族6"}, "2500/3000", 83},
        {"level 5 lapsed, asks 7", 2500, false, 7, {"充值", "2500元", "可成为", "贵族7"}, "2500/5000", 50},
        {"level 5 active, asks 7", 2500, true, 7, {"充值", "2500元", "可成为", "贵族7"}, "2500/5000", 50},
        {"level 4 lapsed, asks 2", 1500, false, 2, {"充值任意金币即可恢复", "-", "-", "贵族4"}, "1500/2000", 75},
        {"level 8 lapsed", 8500, false, 0, {"充值任意金币即可恢复", "-", "-", "贵族8"}, "8500/8000", 106},
        {"level 8 active, 9000", 9000, true, 0, {"贵族等级已达到最高等级", "-", "-", "-"}, "8000/8000", 100},
        {"level 8 active, asks 8", 8000, true, 8, {"贵族等级已达到最高等级", "-", "-", "-"}, "8000/8000", 100},
        {"level 7 active", 6000, true, 0, {"充值", "2000元", "可成为", "贵族8"}, "6000/8000", 75},
    };
    for (const progress_case& c : cases) {
        SCOPED_TRACE(c.what);
        set_player(c.paid, c.active);
        UINoble* popup = open(c.show);
        ASSERT_NE(popup, nullptr);
        const std::vector<std::string> line = {shown_text(popup->get_lead()), shown_text(popup->get_amount()),
                                               shown_text(popup->get_middle()), shown_text(popup->get_target())};
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(shown_text(popup->get_bar_label()), c.bar);
        // The cast cuts the fraction, so 83.33 becomes 83. The bar ends at 100 although the label
        // beside it may read 8500/8000.
        EXPECT_EQ(static_cast<int>(popup->get_bar()->getPercent()), std::min(c.percent, 100));
        // The places are checked only when the amount is visible, which in these cases means that
        // all four parts of the line are.
        if (c.line[1] != "-") {
            // Each label follows the one before at its right edge plus 10.
            engine::ui::Widget* parts[] = {popup->get_lead(), popup->get_amount(), popup->get_middle(),
                                           popup->get_target()};
            for (int i = 1; i < 4; ++i) {
                EXPECT_FLOAT_EQ(parts[i]->getPosition().x,
                                parts[i - 1]->getPosition().x + parts[i - 1]->getContentSize().width + 10);
                EXPECT_FLOAT_EQ(parts[i]->getPosition().y, 27);
            }
        }
        // Closed after each case, so that the next one is a fresh showing with its own level and
        // player data.
        popup->setVisible(false);
        advance(0.3);
    }
}

TEST_F(Noble, OpeningSelectsTheLevelAndItsPictures) {
    set_player(2500, true);  // level 5
    struct open_case {
        int show;
        int selected;
    };
    // 0 stands for the own level, here 5. Numbers outside 1 to 8, such as 9 and -1, fall back to
    // level 1, and numbers inside are taken as they are.
    const open_case cases[] = {{0, 5}, {9, 1}, {6, 6}, {-1, 1}, {4, 4}};
    for (const open_case& c : cases) {
        SCOPED_TRACE(c.show);
        UINoble* popup = open(c.show);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->get_selected(), c.selected);
        // Both outputs start with values that no case expects, so the checks fail if
        // page_context() leaves either untouched.
        int context = 0;
        std::string text = "x";
        EXPECT_TRUE(popup->page_context(context, text));
        EXPECT_EQ(context, c.selected);
        EXPECT_EQ(text, "");
        const std::string level = std::to_string(c.selected);
        EXPECT_EQ(popup->get_level_name()->getString(), "贵族" + level);
        EXPECT_EQ(popup->get_frame_caption()->getString(), "贵族" + level + "专属头像框");
        // The level is appended to a fixed prefix, so level 5 needs the picture box3005.png.
        EXPECT_NE(popup->get_frame_picture()->getTextureFile().find("face/facebox/box300" + level + ".png"),
                  std::string::npos);
        EXPECT_NE(popup->get_level_picture()->getTextureFile().find("noble_big_" + level + ".png"), std::string::npos);
        // Levels count from 1 but the button vector from 0, hence n - 1. Exactly one level may
        // show its privileges, and its button is the one that is not bright and has its selected
        // label visible.
        for (int n = 1; n <= UINoble::kLevels; ++n) {
            EXPECT_EQ(popup->get_privileges(n)->isVisible(), n == c.selected);
            UINobleBtn* button = popup->get_level_buttons()[static_cast<size_t>(n - 1)];
            EXPECT_EQ(button->isBright(), n != c.selected);
            EXPECT_EQ(button->get_selected_label()->isVisible(), n == c.selected);
        }
    }
    // A tap on a level button selects it.
    UINoble* popup = UINoble::Instance();
    // Index 1 is the button of level 2. The loop left the popup open at level 4, so the tap has to
    // change the selection.
    ASSERT_TRUE(tap(popup->get_level_buttons()[1]));
    EXPECT_EQ(popup->get_selected(), 2);
    EXPECT_EQ(popup->get_level_name()->getString(), "贵族2");
}

// The level column stands as a strip of tabs beside the panel's left edge
// (its last 6 points on the panel), each button with its caption inside the
// column.
TEST_F(Noble, TheLevelColumnStandsBesideThePanel) {
    UINoble* popup = open(0);
    ASSERT_NE(popup, nullptr);
    advance(1.0);  // past the opening zoom
    const engine::Rect panel = drawn_layout::world_box(popup->get_back());
    const engine::Rect column = drawn_layout::world_box(popup->get_column());
    // The column's right edge lies 6 points past the panel's left edge: a panel starting at x =
    // 200 puts it at 206, within half a point.
    EXPECT_NEAR(column.getMaxX(), panel.getMinX() + 6, 0.5) << column << " beside " << panel;
    // The rectangle takes its x and width from the column and its y and height from the panel, so
    // only the vertical extent is really tested.
    EXPECT_TRUE(drawn_layout::inside(column, engine::Rect(column.getMinX(), panel.getMinY(), column.size.width,
                                                          panel.size.height)))
        << column << " beside " << panel;
    for (UINobleBtn* button : popup->get_level_buttons()) {
        SCOPED_TRACE(button->get_noble_id());
        const engine::Rect box = drawn_layout::world_box(button);
        EXPECT_TRUE(drawn_layout::inside(box, column)) << box << " in " << column;
        // Both captions are measured, whichever of them the button is showing, so a change of
        // selection cannot bring up one that sticks out.
        for (engine::ui::TextBMFont* label : {button->get_selected_label(), button->get_normal_label()}) {
            EXPECT_TRUE(drawn_layout::inside(drawn_layout::world_box(label), box)) << drawn_layout::world_box(label);
        }
    }
}

TEST_F(Noble, CheckBoxStoresTheSettingAndComesBackTwice) {
    UINoble* popup = open(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->get_check_mark()->isVisible());
    // The second argument is the value returned for a missing setting, so this holds for a stored
    // 1 as well as for no setting yet.
    EXPECT_EQ(g()->get_config_value("bool_show_noble", 1), 1);
    ASSERT_TRUE(tap(popup->get_check()));
    EXPECT_FALSE(popup->get_check_mark()->isVisible());
    // With a default of 1, a result of 0 can only come from the tap having stored it.
    EXPECT_EQ(g()->get_config_value("bool_show_noble", 1), 0);
    ASSERT_TRUE(tap(popup->get_check()));
    EXPECT_TRUE(popup->get_check_mark()->isVisible());
    // The default is 0 this time, so the 1 must really have been written by the second tap.
    EXPECT_EQ(g()->get_config_value("bool_show_noble", 0), 1);
}

TEST_F(Noble, HelpAndBuyOpenTheirPopups) {
    UINoble* popup = open(0);
    ASSERT_NE(popup, nullptr);
    save_shot("UINoble_level1");
    shown_views::clear();
    ASSERT_TRUE(tap(popup->get_help()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UINobleHint shown"});
    advance(0.3);
    save_shot("UINobleHint");
    // The hint is closed before the buy button is tapped, so that button is used with the noble
    // popup alone on the screen.
    UINobleHint::Instance()->setVisible(false);
    advance(0.3);
    // Removes the hint's entry, so that the next list holds only what the buy button shows.
    shown_views::clear();
    ASSERT_TRUE(tap(popup->get_buy()));
    EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIShop shown"});
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(Noble, SelfDataRedrawsTheProgress) {
    set_player(2500, true);
    UINoble* popup = open(0);
    ASSERT_NE(popup, nullptr);
    save_shot("UINoble_level5");
    EXPECT_EQ(popup->get_bar_label()->getString(), "2500/3000");
    // Changing the value alone is not expected to redraw anything. The redraw comes from
    // update_user_data(), whose message waits in the observer's queue until the loop below has
    // emptied it; a check made earlier could still read the old text.
    g()->set_prop_value_by_id(UINoble::kPaidValue, 2800);
    g()->update_user_data();
    while (get_share_game_observer()->pending_count() > 0) get_share_game_observer()->update();
    EXPECT_EQ(popup->get_bar_label()->getString(), "2800/3000");
    // The amount is computed anew from the same data as the bar: 3000 - 2800 = 200.
    EXPECT_EQ(popup->get_amount()->getString(), "200元");
}

}  // namespace
}  // namespace user_centre_test
