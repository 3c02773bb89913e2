/*
 * Builds the page of one game and routes its taps. init copies the node's record, creates the
 * parts as children, shows or hides each by a bit of the record's mask, and then stacks the side
 * buttons that are visible. enter, leave and setTouchEnabled pass the call on to the parts; the
 * guide row, task list and mascot may be null and are tested first, while the buttons are used
 * directly. Each tap handler plays the click, reports a button event and opens its screen. The bus
 * messages all end in refresh_red_dot.
 */
#include "scenes/lobby/lobby_node_panel.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/director.h"
#include "features/activity/UIGuidePanel.h"
#include "features/contest/UIGameRecord.h"
#include "features/contest/UIRank.h"
#include "features/welfare/UINodeTaskPanel.h"
#include "features/welfare/UIWelfareCenter.h"
#include "net/class_game_action.h"

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

// Visible side buttons are moved to this column, which replaces the positions init gives them on
// creation.
constexpr float kColumnX = 36;
constexpr float kColumnBottom = 100;
constexpr float kContentWidth = 346;
constexpr float kGuideHeight = 112;
// Heights for the task list: 290 goes with position y 120 above a visible guide row, 380 with y 10
// when no row shows.
constexpr float kTasksBelowGuides = 290;
constexpr float kTasksAlone = 380;

// Asks for the resource id at each call, so a path follows the id in force at that moment.
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

void click() { class_tools::play_effect(common_file("sound/click.mp3")); }
}  // namespace

UINodePanel::UINodePanel() {
    // The handlers use awardcenter_ without a null test, so init has to build the button before
    // any of these messages is delivered; create runs init straight after construction.
    listening_.listen("MSG_UPDATE_SELF_DATA", &UINodePanel::on_update_user_data);
    listening_.listen("MSG_WEB_TOKEN_DATA_UPDATA", &UINodePanel::on_update_user_data);
    listening_.listen("MSG_WELFFARE_RED_POINT", &UINodePanel::on_update_tip_welfarecenter);
}

UINodePanel::~UINodePanel() = default;

// A failed init is deleted directly because the panel is not yet in the autorelease pool; the
// caller then gets null.
UINodePanel* UINodePanel::create(int node_id) {
    auto* panel = new UINodePanel();
    if (!panel->init(node_id)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

// Returns the button hidden and already added to the panel, so init only decides whether it shows.
UIButtonEx* UINodePanel::make_button(const char* picture, const engine::Vec2& at,
                                     void (UINodePanel::*handler)(engine::Ref*, touch_type), bool pressed_zoom) {
    UIButtonEx* button = UIButtonEx::create();
    button->loadTextureNormal(common_file(picture));
    button->setPosition(at);
    button->addTouchEventListener(this, handler);
    button->setPressedActionEnabled(pressed_zoom);
    button->setVisible(false);
    addChild(button);
    return button;
}

bool UINodePanel::init(int node_id) {
    if (!lobby_view_panel::init()) return false;
    panel_id_ = node_id;
    node_id_ = node_id;
    class_global_data* global = get_share_global_data();
    // An unknown node keeps the empty record: every part stays hidden.
    global->get_node_data(node_, node_id);
    // For example, 0x10003 holds the bits of ranking (0x10000), tasks (0x2) and record (0x1); the
    // tasks also need their module switched on.
    const uint32_t mask = node_.mask;
    const float width = engine::Director::getInstance()->getVisibleSize().width;

    ranking_ = make_button("scene_room/btn_ranking.png", engine::Vec2(35, 400), &UINodePanel::on_btn_ranking, false);
    ranking_->setVisible((mask & kMaskRanking) != 0);
    record_ = make_button("scene_room/btn_record.png", engine::Vec2(35, 200), &UINodePanel::on_btn_record, false);
    record_->setVisible((mask & kMaskRecord) != 0);

    guides_ = UIGuidePanel::create(static_cast<int>(kContentWidth), static_cast<int>(kGuideHeight), node_.guides,
                                   "UINodePanel");
    if (guides_ != nullptr) {
        guides_->setPosition(engine::Vec2(70, 10));
        guides_->setVisible(false);
        addChild(guides_);
        guides_->setVisible(global->have_module(feature_bits::kModuleExchange) && (mask & kMaskGuides) != 0);
    }
    // Must follow the final setVisible of the guide row, since the task list takes both its height
    // and its position from this answer. Showing or hiding the row later would not move the list.
    const bool below_guides = guides_ != nullptr && guides_->isVisible();
    tasks_ = UINodeTaskPanel::create(static_cast<int>(kContentWidth),
                                     static_cast<int>(below_guides ? kTasksBelowGuides : kTasksAlone), node_.tasks);
    if (tasks_ != nullptr) {
        tasks_->setPosition(below_guides ? engine::Vec2(70, 120) : engine::Vec2(70, 10));
        tasks_->setVisible(false);
        addChild(tasks_);
        tasks_->setVisible(global->have_module(feature_bits::kModuleTask) && (mask & kMaskTasks) != 0);
    }

    awardcenter_ =
        make_button("scene_room/btn_awardcenter.png", engine::Vec2(460, 370), &UINodePanel::on_btn_awardcenter, true);
    if (awardcenter_->tip != nullptr) awardcenter_->tip->setPosition(engine::Vec2(30, 30));
    awardcenter_->setVisible((mask & kMaskAwardCentre) != 0);

    mascot_ = UIPetsPanel::create(node_id);
    if (mascot_ != nullptr) {
        // At a visible width of 1100, x is 550 - 125 - 10 = 415, which puts the figure's middle 10
        // left of the centre.
        mascot_->setPosition(engine::Vec2(width / 2 - UIPetsPanel::kWidth / 2 - 10, 10));
        addChild(mascot_);
        mascot_->setVisible(width >= kMascotMinWidth);
        // This test only ever hides, so a wide screen cannot bring back a mascot that the mask
        // switches off.
        if ((mask & kMaskMascot) == 0) mascot_->setVisible(false);
    }

    // The shown side buttons stand in a column from y 100 upward, the
    // record button lowest; hidden ones keep their places.
    float y = kColumnBottom;
    // The list order is the stacking order. With a record button 90 high, ranking lands at y 190;
    // with record hidden, ranking takes y 100 itself.
    for (UIButtonEx* button : {record_, ranking_}) {
        if (!button->isVisible()) continue;
        button->setPosition(engine::Vec2(kColumnX, y));
        y += button->getSize().height;
    }
    refresh_red_dot();
    return true;
}

void UINodePanel::enter() {
    lobby_view_panel::enter();
    if (tasks_ != nullptr) tasks_->enter();
    if (guides_ != nullptr) guides_->enter();
    if (mascot_ != nullptr && mascot_->isVisible()) mascot_->enter();
}

void UINodePanel::leave() {
    lobby_view_panel::leave();
    if (tasks_ != nullptr) tasks_->leave();
    if (guides_ != nullptr) guides_->leave();
    // Visibility is tested anew here, so the mascot's enter and leave stay paired only while it
    // does not change in between; this class sets it only in init.
    if (mascot_ != nullptr && mascot_->isVisible()) mascot_->leave();
}

void UINodePanel::setTouchEnabled(bool on) {
    lobby_view_panel::setTouchEnabled(on);
    if (guides_ != nullptr) guides_->setTouchEnabled(on);
    if (tasks_ != nullptr) tasks_->setTouchEnabled(on);
    ranking_->setTouchEnabled(on);
    record_->setTouchEnabled(on);
    awardcenter_->setTouchEnabled(on);
}

// One touch reports several phases; acting on ENDED alone opens the screen once, on release.
void UINodePanel::on_btn_ranking(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
    get_share_game_action()->send_button_event("BtnRuleRank");
    UIRank::ShowRank(node_id_);
}

void UINodePanel::on_btn_record(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
    get_share_game_action()->send_button_event("BtnRuleRecord");
    UIGameRecord::ShowRecord(node_id_);
}

void UINodePanel::on_btn_awardcenter(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
    get_share_game_action()->send_button_event("BtnRuleWelfareCenter");
    UIWelfareCenter::ShowWelfareCenter();
}

void UINodePanel::on_update_user_data(engine::Ref*) { refresh_red_dot(); }

void UINodePanel::on_update_tip_welfarecenter(engine::Ref*) { refresh_red_dot(); }

// Keeps no copy of the state: the messages' payload is ignored and UIWelfareCenter is asked each
// time.
void UINodePanel::refresh_red_dot() {
    // Set even while the button is hidden.
    if (UIWelfareCenter::get_red_point_status()) {
        awardcenter_->show_tip(false);
    } else {
        awardcenter_->hide_tip();
    }
}
