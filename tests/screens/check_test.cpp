// The screen check itself: each rule reports a small made-up popup that
// breaks it, and stays silent on one that does not; the contrast ratio and
// the unfinished texts against worked-out answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/render_texture.h"
#include "engine/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "kit/engine_scene.h"
#include "screen_check.h"
#include "ui/kit/UIPopups.h"

namespace screens_test {
namespace {

const engine::Color3B kDark(40, 30, 20);
const engine::Color3B kWhite(255, 255, 255);

// A picture of one colour, cached under its name like a loaded file.
void make_picture(const std::string& name, int width, int height, const engine::Color3B& colour) {
    engine::RenderTexture* canvas = engine::RenderTexture::create(width, height);
    ASSERT_NE(canvas, nullptr);
    canvas->clear(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 1.0f);
    engine::TextureCache::getInstance()->addTexture(canvas->getTexture(), name);
}

class CheckTest : public ::testing::Test {
public:
    void SetUp() override {
        testkit::reset_engine(1136, 640);
        engine::Director::getInstance()->getOpenGLView()->setFrameSize(1280, 720);
        testkit::set_design_size(1136, 640);
        scene_ = testkit::make_root_scene();
        testkit::run_scene(scene_.scene);
        make_picture("cream_panel.png", 600, 400, engine::Color3B(250, 240, 215));
        make_picture("dark_bar.png", 200, 40, engine::Color3B(90, 60, 30));
        make_picture("button.png", 120, 50, engine::Color3B(60, 140, 60));
        popup_ = new UIPopups();
        ASSERT_TRUE(popup_->init());
        popup_->autorelease();
        popup_->loadTexture("cream_panel.png");
        popup_->setSize(engine::Size(600, 400));
        popup_->get_close()->setVisible(false);
        scene_.root->addChild(popup_);
        popup_->setVisible(true);
        engine::testing::advance(0.5);
    }
    void TearDown() override {
        engine::testing::reset();
        get_share_global_data()->set_main_layer(nullptr);
    }

    // A text on the popup's panel, from the panel's centre.
    engine::ui::Text* text(const std::string& value, const engine::Vec2& place, const engine::Color3B& colour = kDark) {
        engine::ui::Text* label = engine::ui::Text::create(value, "", 24);
        label->setColor(colour);
        label->setPosition(place);
        popup_->addChild(label);
        return label;
    }

    std::vector<screen_check::finding> check(std::vector<std::string> failed_pictures = {}) {
        engine::testing::advanceFrames(1);
        screen_check::input in;
        in.roots = {popup_};
        in.failed_pictures = std::move(failed_pictures);
        return screen_check::check(in);
    }

    static std::vector<std::string> rules(const std::vector<screen_check::finding>& findings) {
        std::vector<std::string> out;
        for (const auto& f : findings) out.push_back(f.rule);
        return out;
    }

    testkit::root_scene scene_;
    UIPopups* popup_ = nullptr;
};

TEST_F(CheckTest, AWholeLegiblePopupGivesNoFinding) {
    text("剩余3天", engine::Vec2(0, 60));
    engine::ui::Button* ok = engine::ui::Button::create("button.png");
    ok->setPosition(engine::Vec2(0, -100));
    popup_->addChild(ok);
    // A count drawn over its bar is shown.
    // (A picture on a widget stands from the widget's corner, a widget from its centre.)
    auto* bar = engine::Sprite::create("dark_bar.png");
    bar->setPosition(engine::Vec2(300, 200));
    popup_->addChild(bar);
    text("1/1", engine::Vec2(0, 0), kWhite);
    // A caption that fits the plate it labels.
    auto* plate = engine::ui::ImageView::create("dark_bar.png");
    plate->setPosition(engine::Vec2(0, -160));
    popup_->addChild(plate);
    engine::ui::Text* caption = engine::ui::Text::create("奖券x2", "", 24);
    caption->setColor(kWhite);
    plate->addChild(caption);
    // A caption on its button, and a count taller than the thin bar it is
    // centred on (past the bar's top and bottom alike).
    engine::ui::Text* ok_caption = engine::ui::Text::create("确定", "", 24);
    ok_caption->setColor(kWhite);
    ok->addChild(ok_caption);
    make_picture("thin_bar.png", 200, 14, engine::Color3B(150, 210, 150));
    auto* thin = engine::ui::ImageView::create("thin_bar.png");
    thin->setPosition(engine::Vec2(0, 120));
    popup_->addChild(thin);
    engine::ui::Text* count = engine::ui::Text::create("3/3", "", 24);
    count->setColor(kDark);
    thin->addChild(count);
    const auto findings = check();
    EXPECT_TRUE(findings.empty()) << screen_check::describe(findings);
}

TEST_F(CheckTest, EachRuleReportsItsFault) {
    struct fault {
        const char* rule;
        std::function<void(CheckTest&)> make;
    };
    const std::vector<fault> faults = {
        // Placed from the panel's corner instead of its centre: past its right edge.
        {"on_screen", [](CheckTest& t) { t.text("标题", engine::Vec2(300 + 60, 0)); }},
        // Off the screen altogether.
        {"on_screen", [](CheckTest& t) { t.text("标题", engine::Vec2(0, 700)); }},
        // A title past the side of a list that scrolls up and down: the
        // list cuts it where no scrolling brings it back.
        {"on_screen",
         [](CheckTest& t) {
             engine::ui::ScrollView* list = engine::ui::ScrollView::create();
             list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
             list->setClippingEnabled(true);
             list->setContentSize(engine::Size(200, 300));
             list->setInnerContainerSize(engine::Size(200, 300));
             list->setPosition(engine::Vec2(50, 50));
             t.popup_->addChild(list);
             engine::ui::Text* title = engine::ui::Text::create("比大小午场", "", 24);
             title->setColor(kDark);
             title->setPosition(engine::Vec2(200, 150));
             list->getInnerContainer()->addChild(title);
         }},
        // Entries that fit their row, carried 66 to the left by a scroll:
        // the first is cut at the row's left edge, the right end is empty.
        {"on_screen",
         [](CheckTest& t) {
             engine::ui::ScrollView* row = engine::ui::ScrollView::create();
             row->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
             row->setClippingEnabled(true);
             row->setContentSize(engine::Size(400, 96));
             row->setInnerContainerSize(engine::Size(400, 96));
             row->setPosition(engine::Vec2(100, 150));
             t.popup_->addChild(row);
             auto* entry = engine::ui::ImageView::create("button.png");
             entry->setPosition(engine::Vec2(60, 48));
             row->addChild(entry);
             row->setInnerContainerPosition(engine::Vec2(-66, 0));
         }},
        // A column's count wider than the column: its ends stand beside it.
        {"on_screen",
         [](CheckTest& t) {
             make_picture("column.png", 80, 160, engine::Color3B(90, 60, 30));
             auto* column = engine::ui::ImageView::create("column.png");
             t.popup_->addChild(column);
             engine::ui::Text* count = engine::ui::Text::create("10万金币", "", 24);
             count->setColor(kWhite);
             count->setPosition(engine::Vec2(3, -55));
             column->addChild(count);
         }},
        // A sign-up button's cost 25 below the centre of the 50-high
        // button: its lower half hangs out of the button's bottom.
        {"on_screen",
         [](CheckTest& t) {
             engine::ui::Button* sign = engine::ui::Button::create("button.png");
             t.popup_->addChild(sign);
             engine::ui::Text* cost = engine::ui::Text::create("x2000", "", 24);
             cost->setColor(kWhite);
             cost->setPosition(engine::Vec2(0, -25));
             sign->addChild(cost);
         }},
        // An award text as wide as its tile runs into the tile's outline.
        {"on_screen",
         [](CheckTest& t) {
             make_picture("tile.png", 100, 140, engine::Color3B(250, 250, 250));
             auto* tile = engine::ui::ImageView::create("tile.png");
             t.popup_->addChild(tile);
             engine::ui::Text* award = engine::ui::Text::create("24小时记牌器", "", 20);
             award->setColor(kDark);
             award->setPosition(engine::Vec2(0, -50));
             tile->addChild(award);
         }},
        // A bar drawn over its count.
        {"hidden",
         [](CheckTest& t) {
             t.text("1/1", engine::Vec2(0, 0), kWhite);
             auto* bar = engine::Sprite::create("dark_bar.png");
             bar->setPosition(engine::Vec2(300, 200));
             t.popup_->addChild(bar);
         }},
        // An icon drawn over the top of the text under it: the glyphs lose
        // less than a quarter of their pixels, but a third of the box is
        // under the icon.
        {"hidden",
         [](CheckTest& t) {
             t.text("已过期", engine::Vec2(0, 0));
             make_picture("icon.png", 120, 11, engine::Color3B(230, 150, 40));
             auto* icon = engine::Sprite::create("icon.png");
             icon->setPosition(engine::Vec2(300, 200 + 13));
             t.popup_->addChild(icon);
         }},
        // A label on a button whose picture carries its own caption: the
        // two texts read as one smear.
        {"legible",
         [](CheckTest& t) {
             engine::ui::Button* buy = engine::ui::Button::create("button.png");
             buy->setPosition(engine::Vec2(0, -100));
             t.popup_->addChild(buy);
             engine::ui::Text* caption = engine::ui::Text::create("成为贵族", "", 32);
             caption->setColor(kWhite);
             buy->addChild(caption);
             engine::ui::Text* label = engine::ui::Text::create("6785678", "", 30);
             label->setColor(kDark);
             buy->addChild(label);
         }},
        // White on cream.
        {"legible", [](CheckTest& t) { t.text("00:12:30", engine::Vec2(0, 0), kWhite); }},
        {"whole", [](CheckTest& t) { t.text("欢迎{NAME}", engine::Vec2(0, 0)); }},
        {"whole", [](CheckTest& t) { t.text("剩余-20815天", engine::Vec2(0, 0)); }},
        {"whole", [](CheckTest& t) { t.text("获得%d金币", engine::Vec2(0, 0)); }},
        // A picture over a button that takes its touches.
        {"tappable",
         [](CheckTest& t) {
             engine::ui::Button* ok = engine::ui::Button::create("button.png");
             t.popup_->addChild(ok);
             engine::ui::ImageView* cover = engine::ui::ImageView::create("dark_bar.png");
             cover->setTouchEnabled(true);
             t.popup_->addChild(cover);
         }},
        // Two buttons standing half on each other, their centres free.
        {"tappable",
         [](CheckTest& t) {
             for (float x : {-90.0f, 0.0f}) {
                 engine::ui::Button* b = engine::ui::Button::create("button.png");
                 b->setPosition(engine::Vec2(x, -100));
                 t.popup_->addChild(b);
             }
         }},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.rule);
        TearDown();
        SetUp();
        f.make(*this);
        const auto findings = check();
        const std::vector<std::string> found = rules(findings);
        EXPECT_NE(std::find(found.begin(), found.end(), f.rule), found.end()) << screen_check::describe(findings);
    }
}

TEST_F(CheckTest, ATextBesideItsPanelIsReportedOnlyOverATextOfTheScreenUnderIt) {
    // A title above the panel and a news line of the screen under the
    // popup: at the title's place, and well beside it.
    engine::ui::Text* title = text("首充礼包", engine::Vec2(0, 200 + 20), kWhite);
    engine::ui::Text* news = engine::ui::Text::create("新人登录即送金币", "", 24);
    news->setColor(kWhite);
    scene_.root->addChild(news, -1);
    const engine::Vec2 at = scene_.root->convertToNodeSpace(title->convertToWorldSpaceAR(engine::Vec2(0, 0)));
    auto stands_on_the_news = [](const std::vector<screen_check::finding>& findings) {
        return std::any_of(findings.begin(), findings.end(), [](const screen_check::finding& f) {
            return f.rule == "legible" && f.detail.find("of the screen under it") != std::string::npos;
        });
    };
    news->setPosition(at);
    std::vector<screen_check::finding> findings = check();
    EXPECT_TRUE(stands_on_the_news(findings)) << screen_check::describe(findings);
    news->setPosition(at + engine::Vec2(0, 60));
    findings = check();
    EXPECT_FALSE(stands_on_the_news(findings)) << screen_check::describe(findings);
}

TEST_F(CheckTest, APictureThatDidNotLoadIsReported) {
    const auto findings = check({"games/5000/status_1020.png"});
    ASSERT_EQ(findings.size(), 1u) << screen_check::describe(findings);
    EXPECT_EQ(findings[0].rule, "whole");
    EXPECT_EQ(findings[0].path, "games/5000/status_1020.png");
}

TEST_F(CheckTest, AllowancesLetTheirOwnNodesPass) {
    // Past the panel's right edge, over the dimming mask: off its panel and
    // dark on dark.
    text("标题", engine::Vec2(300 + 60, 0));
    screen_check::input in;
    in.roots = {popup_};
    in.allowances = {{"on_screen", "Label"}, {"legible", "Label"}};
    engine::testing::advanceFrames(1);
    EXPECT_TRUE(screen_check::check(in).empty()) << screen_check::describe(screen_check::check(in));
    in.allowances = {{"legible", "Label"}};
    const auto findings = screen_check::check(in);
    ASSERT_EQ(findings.size(), 1u) << screen_check::describe(findings);
    EXPECT_EQ(findings[0].rule, "on_screen");
}

TEST(ContrastRatio, KnownAnswers) {
    // (1.05 / 0.05) for black on white; a colour against itself is 1.
    EXPECT_NEAR(screen_check::contrast_ratio(engine::Color3B(0, 0, 0), engine::Color3B(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(screen_check::contrast_ratio(engine::Color3B(90, 90, 90), engine::Color3B(90, 90, 90)), 1.0, 1e-9);
    // #777777 on white: luminance 0.18447, (1.05) / (0.23447) = 4.478.
    EXPECT_NEAR(screen_check::contrast_ratio(engine::Color3B(0x77, 0x77, 0x77), engine::Color3B(255, 255, 255)), 4.478,
                0.001);
}

TEST(UnfinishedText, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"{NAME}的奖励", true},   {"%d金币", true},           {"剩余%s", true},
        {"-1天", true},           {"-20815天-21时-21分", true}, {"商品不存在，请稍后再试", true},
        {"记牌器x2", false},      {"2天3时", false},           {"100%", false},
        {"第1-3名", false},       {"{", false},               {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!screen_check::unfinished_text(c.first).empty(), c.second) << c.first;
    }
}

}  // namespace
}  // namespace screens_test
