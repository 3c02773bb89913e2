/*
 * Keeps a table from view names to builder functions and wraps the chosen builder in an
 * application. Asking for an application checks the name against the table; the launch then
 * installs the sample packages, builds a scene, registers its root as the main layer and only then
 * calls the builder. Builders find their pictures through the shared global data, so the packages
 * must be in place first. Most add widgets to the root they are given, while the tabbed sample
 * popup attaches itself to the main layer and can therefore be opened outside the kit screen too.
 */
#include "kit_screen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIClippingNode.h"
#include "ui/kit/UIControl.h"
#include "ui/kit/UICustomRoll.h"
#include "ui/kit/UIProgressBar.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/UIGoldRain.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/UIRootLayer.h"
#include "web/UIWebImage.h"

namespace {

using engine::Size;
using engine::Vec2;

// Positions in the builders are in these design units, not in frame pixels, because the launch
// sets this size as the design resolution. Another --frame therefore needs no change to the
// layouts.
constexpr float kDesignWidth = 960.0f;
constexpr float kDesignHeight = 640.0f;

// Copies the sample common package and the prop package into the writable
// folder when they are not installed there yet.
void install_sample_package() {
    namespace fs = std::filesystem;
    for (const char* package : {"7000", "5000"}) {
        const fs::path target = fs::path(engine::FileUtils::getInstance()->getWritablePath()) / "games" / package;
        std::error_code ec;
        // Only a folder with something in it counts as installed; an empty one is filled. Changed
        // samples therefore reach an existing folder only after it has been emptied or removed.
        if (fs::exists(target, ec) && !fs::is_empty(target, ec)) {
            continue;
        }
        fs::create_directories(target, ec);
        // Copying onto an existing folder fills it with the source's contents instead of nesting a
        // second folder inside. The copy sets ec anew, so the check below sees its result and not
        // that of create_directories. A failure is printed and the launch goes on.
        fs::copy(fs::path(HALL_SOURCE_DIR) / "assets/packages" / package, target,
                 fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
        if (ec) {
            std::fprintf(stderr, "hall_runner: cannot install the sample package %s: %s\n", package,
                         ec.message().c_str());
        }
    }
}

// Looks the file up under the resource package's id, so that builders name pictures relative to
// that package and need no knowledge of the writable folder.
std::string common(const std::string& name) {
    return get_share_global_data()->get_common_file(class_global_data::kResourcePackageId, name);
}

void show_popup(UIRootLayer* root) {
    auto* popup = new UIPopups();
    if (!popup->init()) {
        popup->release();
        return;
    }
    // From here on the function no longer owns the popup, so no release may follow; the release
    // above belongs to the failed init alone.
    popup->autorelease();
    root->addWidget(popup);
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

// The kit buttons with their titles in a row; below them, apart, one button
// with its red tip at its corner and one with its bubble above it, so that
// no sample covers another's words.
constexpr float kButtonSpacing = 260.0f;
// Larger y is higher up: this row stands at 400 and the marked buttons at 180.
constexpr float kButtonRowY = kDesignHeight / 2 + 80;
constexpr float kMarkRowY = kDesignHeight / 2 - 140;
constexpr float kTipInset = 8.0f;

void show_buttons(UIRootLayer* root) {
    const char* pictures[] = {"common/messagebox/btn_ok.png", "common/messagebox/btn_cancel.png",
                              "common/award/btn_do.png"};
    const char* titles[] = {"确定", "取消", "查看"};
    for (int i = 0; i < 3; ++i) {
        UIButtonEx* button = UIButtonEx::create();
        button->loadTextureNormal(common(pictures[i]));
        button->setTitleText(titles[i]);
        button->setTitleFontSize(30);
        // The factor (i - 1) centres the row on the screen: x is 220, 480 and 740. The two buttons
        // below stand at 350 and 610, midway between these columns.
        button->setPosition(Vec2(kDesignWidth / 2 + (i - 1) * kButtonSpacing, kButtonRowY));
        root->addWidget(button);
    }
    UIButtonEx* tipped = UIButtonEx::create();
    tipped->loadTextureNormal(common("common/messagebox/btn_ok.png"));
    tipped->setTitleText("红点");
    tipped->setTitleFontSize(30);
    tipped->setPosition(Vec2(kDesignWidth / 2 - kButtonSpacing / 2, kMarkRowY));
    // Read after the picture is loaded, since the corner is worked out from the button's size. A
    // button of 200 x 80 would get its tip at (92, 32), 8 units in from the top right corner.
    const Size size = tipped->getSize();
    // The button's children stand about its centre.
    tipped->tip->setPosition(Vec2(size.width / 2 - kTipInset, size.height / 2 - kTipInset));
    tipped->show_tip(false);
    root->addWidget(tipped);
    UIButtonEx* bubbled = UIButtonEx::create();
    bubbled->loadTextureNormal(common("common/award/btn_do.png"));
    bubbled->setTitleText("气泡");
    bubbled->setTitleFontSize(30);
    bubbled->setPosition(Vec2(kDesignWidth / 2 + kButtonSpacing / 2, kMarkRowY));
    // The bubble hangs below the button, pointing up at it.
    bubbled->set_bubble_direction(0);
    bubbled->show_bubble("点我领取");
    root->addWidget(bubbled);
}

// Takes no root, since ShowAward is given the record alone; the table wraps the call in a lambda
// to fit the builders' signature.
void show_award() {
    struct_award_data record;
    record.props[1] = 5000;
    record.props[2] = 20;
    record.statuses[100007] = 3 * 86400;
    record.button = "立即前往";
    record.hint = "奖励已放入背包";
    UIAward::ShowAward(record);
}

void show_faces(UIRootLayer* root) {
    const int sizes[] = {60, 120, 180};
    for (int i = 0; i < 3; ++i) {
        UIUserFace* face = UIUserFace::create();
        // The arguments vary so that one picture covers several cases: the sizes grow, the fourth
        // argument runs 0, 1, 0, and the last is -1 for the first face and 5 for the others.
        face->init(sizes[i], sizes[i], 100 + i, i % 2, 0, i == 0 ? -1 : 5);
        face->setPosition(Vec2(220.0f + 260.0f * i, kDesignHeight / 2));
        root->addWidget(face);
    }
    UICustomImage* head = UICustomImage::create();
    head->set_head(120, 120, 7, 0, 0);
    head->setPosition(Vec2(kDesignWidth / 2, 130));
    root->addWidget(head);
}

void show_rolls(UIRootLayer* root) {
    for (int i = 0; i < 3; ++i) {
        UICustomRoll* roll = UICustomRoll::create();
        roll->set_label_fnt_file(common("common/award/number_hall_jianglishuliang.fnt"));
        roll->set_label_interval(50);
        // The rolls go from 0 to 7, from 3 to 6 and from 6 to 5, so the third has a target below
        // its start.
        roll->set_cur_nub(i * 3);
        roll->set_target_nub(7 - i);
        roll->set_roll_time(0.05f);
        roll->set_roll_extral_turn(10);
        roll->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        roll->setBackGroundColor(engine::Color3B(90, 50, 30));
        roll->setPosition(Vec2(kDesignWidth / 2 - 170 + 120.0f * i, kDesignHeight / 2 - 55));
        root->addWidget(roll);
        // Started last, when the roll has its values and is already under the root.
        roll->start_roll(0);
    }
}

void show_progress(UIRootLayer* root) {
    UIProgressBar* bar =
        UIProgressBar::create(common("common/award/prop_bg.png").c_str(), common("common/goldrain/gold_frame_0.png").c_str());
    // A builder returns nothing, so a bar that cannot be made leaves the bare background and the
    // launch still reports the view as showing.
    if (bar == nullptr) return;
    bar->setAnchorPoint(Vec2(0.5f, 0.5f));
    bar->setPosition(Vec2(kDesignWidth / 2, kDesignHeight / 2));
    bar->setScale(2.0f);
    bar->setPercent(62.5f);
    root->addWidget(bar);
}

void show_clipping(UIRootLayer* root) {
    engine::Sprite* base = engine::Sprite::create(common("common/messagebox/back.png"));
    UIClippingNode* clip = UIClippingNode::create(base);
    if (clip == nullptr) return;
    // Centres an area of 592 x 391 on the screen, which puts the node at (184, 124.5).
    clip->setPosition(Vec2((kDesignWidth - 592) / 2, (kDesignHeight - 391) / 2));
    for (int i = 0; i < 4; ++i) {
        // Round holes: only their opaque pixels let the base through.
        engine::Sprite* hole = engine::Sprite::create(common("common/tips.png"));
        hole->setScale(5.0f);
        // Relative to the clipping node, in a zigzag: (40, 60), (180, 110), (320, 60), (460, 110).
        hole->setPosition(Vec2(40.0f + 140.0f * i, 60.0f + 50.0f * (i % 2)));
        clip->addChild(hole);
    }
    root->addWidget(clip);
}

}  // namespace

// The caller gets a popup that is already attached and visible, and must neither add it to a
// parent nor release it.
UIControl* create_sample_control() {
    auto* popup = new UIControl();
    if (!popup->init()) {
        popup->release();
        return nullptr;
    }
    popup->autorelease();
    // Relies on a main layer having been set in the shared global data, which the kit's launch
    // does before it calls a builder.
    UIBaseView::attach_to_main(popup);
    const char* texts[] = {"个人信息", "我的道具", "兑换记录", "账号安全"};
    for (int i = 0; i < 4; ++i) {
        UIControlBtn* tab = UIControlBtn::create();
        tab->set_loadtextures_imageview(common("common/control/tab_" + std::to_string(i) + "_1.png"),
                                        common("common/control/tab_" + std::to_string(i) + "_2.png"));
        UIPopupItem* page = UIPopupItem::create();
        page->setSize(Size(700, 500));
        engine::ui::Text* text = engine::ui::Text::create(texts[i], "", 36);
        text->setColor(engine::Color3B(121, 57, 21));
        text->setPosition(Vec2(330, 270));
        page->addChild(text);
        // Tab, page and text share the index i, and the calls after the loop use the same numbers,
        // so a reordered list also changes which tab is opened and which gets the tip.
        popup->BindBtnToPanel(i, tab, page);
    }
    popup->get_buttons()[3]->show_tip(false);
    // Indexes count from 0, so 1 opens the second tab. This has to follow the loop, which binds
    // the pages.
    popup->SwitchItem(1, 0);
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
    return popup;
}

namespace {

// Drops both the root and the result to fit the table; a null popup leaves the background alone on
// the screen.
void show_control(UIRootLayer*) { create_sample_control(); }

void show_rich_text(UIRootLayer* root) {
    UIRichText* rich = UIRichText::create("", 30, engine::Color3B(255, 255, 255), 600, 46);
    // The colour tags have no closing tags: each is followed by its text and then by the next tag.
    // The words before the first tag carry no colour of their own, and the ">>" right after a tag
    // is text to be shown.
    rich->setText(
        "今日已抢<color value=0xfffd7201>12<color value=0xff9d4c36>次，"
        "<color value=0xff80e0ff>>>查看记录>><color value=0xfeffffff>，还剩"
        "<color value=0xF0000000>05:30<color value=0xffffffff>可以领取下一份奖励，奖励以实际到账为准。");
    rich->setPosition(Vec2(180, 420));
    root->addWidget(rich);
}

// One row here is enough to add a view: the name check, the list of names and the launch all read
// this table. It is built on the first call and lives until the process ends, so the reference
// stays valid. Two rows with one name would leave only one of them.
const std::map<std::string, std::function<void(UIRootLayer*)>>& screens() {
    static const std::map<std::string, std::function<void(UIRootLayer*)>> table = {
        {"popup", show_popup},
        {"loading", [](UIRootLayer*) { UILoading::ShowLoading(true, "正在加载…", false); }},
        {"buttons", show_buttons},
        {"toast", [](UIRootLayer*) { UIHinting::ShowHinting("领取成功，金币已到账", false); }},
        {"messagebox",
         [](UIRootLayer*) {
             UIMessageBox::ShowMessageBox("网络连接失败，请检查网络后重试", "", 4, "立即重试", "咨询客服", nullptr,
                                          nullptr, nullptr, nullptr, 0, nullptr);
         }},
        {"award", [](UIRootLayer*) { show_award(); }},
        {"faces", show_faces},
        {"goldrain", [](UIRootLayer*) { UIGoldRain::ShowGoldRain(); }},
        {"roll", show_rolls},
        {"richtext", show_rich_text},
        {"control", show_control},
        {"progress", show_progress},
        {"clipping", show_clipping},
        // The plain scene alone: what the runner's tests compare the views with.
        {"background", [](UIRootLayer*) {}},
    };
    return table;
}

// Construction just stores the name. The runner's option parser creates one of these and throws it
// away merely to test a name, before there is a view, so work that needs the director belongs in
// the launch.
class KitApplication : public engine::Application {
public:
    explicit KitApplication(std::string name) : name_(std::move(name)) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        // The view must exist by now; the runner hands it to the director before it runs the
        // application. The design size is set ahead of the getVisibleSize calls below, which size
        // the root and the background.
        director->getOpenGLView()->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                                          engine::ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60.0);
        install_sample_package();

        engine::Scene* scene = engine::Scene::create();
        UIRootLayer* root = UIRootLayer::create();
        scene->addChild(root);
        root->setContentSize(director->getVisibleSize());
        get_share_global_data()->set_main_layer(root);
        // The root keeps a plain pointer to a member of this application, so the scene must go
        // first: the runner resets the director before it destroys the application.
        root->key_delegate = &keys_;
        // The shared global data has no other driver on this screen; without this timer its update
        // would not be called.
        root->schedule([](float dt) { get_share_global_data()->update(dt); }, 0.02f, "driver");

        engine::ui::Layout* background = engine::ui::Layout::create();
        background->setSize(director->getVisibleSize());
        background->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::GRADIENT);
        background->setBackGroundColor(engine::Color3B(40, 70, 120), engine::Color3B(20, 30, 60));
        // Added before the view's widgets, so that it is drawn beneath them.
        root->addWidget(background);
        director->runWithScene(scene);

        // Comes last because builders need the packages, the main layer and the scene. at() would
        // throw on an unknown name, but createKitApplication has already checked it against the
        // same table.
        screens().at(name_)(root);
        std::printf("hall_runner: showing the kit view %s\n", name_.c_str());
        return true;
    }
    void applicationDidEnterBackground() override { engine::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { engine::Director::getInstance()->startAnimation(); }

private:
    // The back key goes to the views first, as on the hall's scenes.
    struct keys : engine::ui::KeypadDelegate {
        void keyBackClicked() override { UIBaseView::onKeyBackClicked(); }
    };
    std::string name_;
    keys keys_;
};

}  // namespace

// The list is filled once, on the first call, in the map's sorted order and not in the order of
// the rows: award, background, buttons and so on.
const std::vector<std::string>& kitScreenNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : screens()) out.push_back(entry.first);
        return out;
    }();
    return names;
}

std::unique_ptr<engine::Application> createKitApplication(const std::string& name) {
    if (screens().count(name) == 0) {
        return nullptr;
    }
    return std::make_unique<KitApplication>(name);
}
