/*
 * Shows one fixed scene of sample widgets, so that text, pictures, lists and direct drawing can be
 * checked by eye. The factory at the end hands out an application whose launch method sets up the
 * view and the picture folder, then builds the scene and runs it. The scene is a tree: a touch
 * group holds a full-size background, which carries the title, panel, bar, list and drawing.
 * Positions are in design units relative to the parent, not to the screen.
 */
#include "gallery.h"

#include <cstdio>
#include <string>

#include "engine/director.h"
#include "engine/draw_node.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/touch_group.h"

namespace {

using engine::Color3B;
using engine::Color4F;
using engine::Rect;
using engine::Size;
using engine::Vec2;
namespace ui = engine::ui;

// 640 * 16 / 9 is 1137.8, rounded up. Only the background and the title follow these constants;
// the other positions are plain numbers and must be moved by hand if the size changes.
constexpr float kDesignWidth = 1138.0f;  // 640 high, as wide as a 16:9 screen
constexpr float kDesignHeight = 640.0f;
constexpr const char* kFont = "WenQuanYi Micro Hei";

ui::Text* makeText(const std::string& text, float size, const Color3B& color) {
    ui::Text* label = ui::Text::create(text, kFont, size);
    label->setColor(color);
    return label;
}

engine::Scene* buildGalleryScene() {
    engine::Scene* scene = engine::Scene::create();
    ui::TouchGroup* root = ui::TouchGroup::create();
    scene->addChild(root);

    ui::Layout* background = ui::Layout::create();
    background->setSize(Size(kDesignWidth, kDesignHeight));
    background->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
    background->setBackGroundColor(Color3B(30, 60, 110), Color3B(90, 30, 80));
    root->addWidget(background);

    ui::Text* title = makeText("游戏大厅 · 引擎画面", 44, Color3B(255, 230, 140));
    title->setPosition(Vec2(kDesignWidth / 2, 580));
    background->addChild(title);

    // A panel with a nine-slice picture and a wrapped text inside.
    ui::Layout* panel = ui::Layout::create();
    panel->setBackGroundImageScale9Enabled(true);
    panel->setBackGroundImage("panel.png");
    panel->setBackGroundImageCapInsets(Rect(16, 16, 16, 16));
    panel->setSize(Size(520, 360));
    panel->setPosition(Vec2(50, 130));
    background->addChild(panel);

    ui::Text* body = makeText(
        "每日签到、任务与活动奖励都在这里。登录后即可领取金币、元宝和道具，"
        "参加比赛赢取大奖。文字区域宽度固定，超出部分自动换行。",
        24, Color3B(80, 50, 20));
    body->setTextAreaSize(Size(460, 220));
    // Anchored at its top left corner, so the text grows downward from y 330. Its area of 460 by
    // 220 ends at y 110, above the middle of the button at 70, and leaves 30 on each side of the
    // 520 wide panel.
    body->setAnchorPoint(Vec2(0, 1));
    body->setPosition(Vec2(30, 330));
    panel->addChild(body);

    ui::Button* button = ui::Button::create("button_normal.png", "button_pressed.png");
    button->setScale9Enabled(true);
    button->setCapInsets(Rect(12, 10, 40, 12));
    button->setSize(Size(220, 70));
    button->setTitleText("开始游戏");
    button->setTitleFontName(kFont);
    button->setTitleFontSize(30);
    button->setTitleColor(Color3B(255, 255, 255));
    button->setPosition(Vec2(260, 70));
    panel->addChild(button);

    // A loading bar at 65 % on its back picture.
    ui::ImageView* barBack = ui::ImageView::create("bar_back.png");
    barBack->setScale9Enabled(true);
    barBack->setCapInsets(Rect(8, 6, 16, 4));
    barBack->setSize(Size(460, 28));
    // 310 is the middle of the panel above: 50 + 520 / 2.
    barBack->setPosition(Vec2(310, 80));
    background->addChild(barBack);
    // Same size, position and insets as the back picture, so that the fill lies exactly on it;
    // change both together.
    ui::LoadingBar* bar = ui::LoadingBar::create("bar_fill.png", 65);
    bar->setScale9Enabled(true);
    bar->setCapInsets(Rect(8, 6, 16, 4));
    bar->setSize(Size(460, 28));
    bar->setPosition(Vec2(310, 80));
    background->addChild(bar);
    // The figure is part of the text and is not read from the bar, so it has to be changed along
    // with the 65 above.
    ui::Text* percent = makeText("正在更新 65%", 22, Color3B(255, 255, 255));
    percent->setPosition(Vec2(310, 115));
    background->addChild(percent);

    // A list of games in a clipping list view.
    ui::ListView* list = ui::ListView::create();
    list->setDirection(ui::ScrollView::Direction::VERTICAL);
    // The six items need 6 * 72 + 5 * 12 = 492 units but the list is 360 high, so the rest must be
    // clipped and reached by scrolling.
    list->setClippingEnabled(true);
    list->setSize(Size(460, 360));
    list->setPosition(Vec2(620, 130));
    list->setItemsMargin(12);
    const char* games[] = {"斗地主", "麻将", "跑得快", "升级", "象棋", "五子棋"};
    const Color3B colors[] = {{200, 80, 60}, {60, 150, 90}, {70, 110, 200}, {180, 130, 40}, {130, 70, 160}};
    int index = 0;
    for (const char* game : games) {
        ui::Layout* item = ui::Layout::create();
        item->setSize(Size(460, 72));
        item->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        // There are five colours for six games, so the remainder keeps the index in range and the
        // sixth item gets the first colour again.
        item->setBackGroundColor(colors[index % 5]);
        item->setBackGroundColorOpacity(220);
        ui::Text* name = makeText(game, 30, Color3B(255, 255, 255));
        // Half of the item's 460 by 72, its middle.
        name->setPosition(Vec2(230, 36));
        item->addChild(name);
        list->pushBackCustomItem(item);
        ++index;
    }
    background->addChild(list);

    // Immediate drawing: a coin and a frame around the list.
    engine::DrawNode* draw = engine::DrawNode::create();
    draw->drawSolidCircle(Vec2(110, 560), 36, Color4F(1.0f, 0.8f, 0.2f, 1.0f));
    // Drawn second and on the same centre, so it covers the larger circle except for a rim 10
    // units wide. The other order would hide it.
    draw->drawSolidCircle(Vec2(110, 560), 26, Color4F(0.9f, 0.65f, 0.1f, 1.0f));
    // Five units outside the list on each side: the list covers 620 to 1080 across and 130 to 490
    // up. Move the two together.
    draw->drawRect(Vec2(615, 125), Vec2(1085, 495), Color4F(1, 1, 1, 0.8f));
    background->addNode(draw);
    return scene;
}

class GalleryApplication : public engine::Application {
public:
    // The search path must be added before the scene is built, because the widgets name their
    // pictures by bare file names such as panel.png.
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                          engine::ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60.0);
        // HALL_SOURCE_DIR has to be a string literal, since the compiler joins it to the text
        // beside it. The pictures are thus read from a path fixed at build time.
        engine::FileUtils::getInstance()->addSearchPath(HALL_SOURCE_DIR "/assets/gallery");
        director->runWithScene(buildGalleryScene());
        std::printf("hall_runner: showing the widget gallery\n");
        return true;
    }
    // No frames are drawn while the application is in the background; the return to the foreground
    // starts them again.
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }
};

}  // namespace

// The class is local to this file, so this is the way for other code to get one. The caller owns
// the result.
std::unique_ptr<engine::Application> createGalleryApplication() {
    return std::make_unique<GalleryApplication>();
}
