/*
 * Both ways in, Instance() and show(), rebuild tabs 1 and 2, then place the tab buttons and set
 * their red dots; show() also makes the popup visible and selects a tab. The order matters, since
 * layout, dots and selection all read what the panels hold after the rebuild. open_ records
 * whether the centre is in use and gates the refresh on own-data messages. Tabs are numbered from
 * 1 in calls and button tags, while buttons_ and panels_ are indexed from 0.
 */
#include "features/welfare/UIWelfareCenter.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/welfare/UIWelfareCenterItem.h"
#include "features/welfare/UIWelfareCenterPanel.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIWelfareCenter* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kMsgSelfData = "MSG_UPDATE_SELF_DATA";
const char* const kMsgClose = "MSG_WELFFARE_CLOSE";
const char* const kMsgRedPoint = "MSG_WELFFARE_RED_POINT";
constexpr int kTabFree = 1;
constexpr int kTabDiscount = 2;
constexpr int kTabHot = 3;
constexpr uint32_t kUserGold = 1;
constexpr uint32_t kUserBankGold = 8;
constexpr uint32_t kPropFirstTab = 220050;
constexpr int kStateRunning = 1;
// With 220050 running the discount tab opens up to this much gold, else the
// free-gold tab up to the smaller amount; more gold opens the hot games.
constexpr int64_t kDiscountGoldLimit = 499999;
constexpr int64_t kFreeGoldLimit = 99999;
// One row per tab in tab order: the picture for the selected look first, then the one for the
// unselected look.
const char* const kTabLabels[UIWelfareCenter::kTabs][2] = {
    {"free_glod_two.png", "free_glod_one.png"},
    {"discount_benefits_two.png", "discount_benefits_one.png"},
    {"hot_game_two.png", "hot_game_one.png"},
};

int day_of_month() {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    return day;
}
}  // namespace

// Messages are listened for from construction on, before init() has filled panels_.
// on_update_self_data() returns while open_ is false, so it does not touch the null pointers.
UIWelfareCenter::UIWelfareCenter() {
    listening_.listen(kMsgSelfData, &UIWelfareCenter::on_update_self_data);
    listening_.listen(kMsgClose, &UIWelfareCenter::on_close_message);
}

UIWelfareCenter::~UIWelfareCenter() {
    if (g_instance == this) g_instance = nullptr;
}

UIWelfareCenter* UIWelfareCenter::Instance() {
    UIWelfareCenter* popup = UIBaseView::single_instance(g_instance);
    if (popup == nullptr) return nullptr;
    popup->reload_tabs();
    popup->reload_btn_layout();
    popup->reload_tip();
    return popup;
}

void UIWelfareCenter::ShowWelfareCenter() {
    // Goes past Instance() because show() does the same refresh itself; using Instance() would
    // rebuild the tabs twice.
    UIWelfareCenter* popup = UIBaseView::single_instance(g_instance);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

// Runs the full refresh in Instance(), so asking for the red dot rebuilds tabs 1 and 2 even while
// the popup stays hidden.
bool UIWelfareCenter::get_red_point_status() {
    const UIWelfareCenter* popup = Instance();
    return popup != nullptr && popup->red_point_status();
}

bool UIWelfareCenter::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

bool UIWelfareCenter::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/welfarecenter/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->loadTextureNormal(popup_kit::common_file("common/welfarecenter/btn_close.png"));
    get_close()->setPosition(engine::Vec2(455, 210));
    for (int tab = 1; tab <= kTabs; ++tab) {
        UIWelfareCenterBtn* button = UIWelfareCenterBtn::create();
        UIWelfareCenterPanel* panel = UIWelfareCenterPanel::create();
        if (button == nullptr || panel == nullptr) return false;
        // The tag carries the tab number to the touch handler, which reads it back with getTag().
        button->setTag(tab);
        button->set_labels(kTabLabels[tab - 1][0], kTabLabels[tab - 1][1]);
        // The cast picks the touch overload of select_panel over the one that takes a tab number.
        button->unselect_btn();
        button->addTouchEventListener(this, static_cast<void (UIWelfareCenter::*)(engine::Ref*, TouchType)>(
                                                &UIWelfareCenter::select_panel));
        addChild(button);
        panel->setVisible(false);
        addChild(panel);
        buttons_[tab - 1] = button;
        panels_[tab - 1] = panel;
    }
    panels_[kTabHot - 1]->reload_hot_game_data();
    panels_[kTabHot - 1]->sort_select_item(kTabHot);
    return true;
}

void UIWelfareCenter::reload_tabs() {
    panels_[kTabFree - 1]->reload_free_glod_data();
    panels_[kTabFree - 1]->sort_select_item(kTabFree);
    panels_[kTabDiscount - 1]->reload_discount_benefits_data();
    panels_[kTabDiscount - 1]->sort_select_item(kTabDiscount);
}

void UIWelfareCenter::show() {
    open_ = true;
    reload_tabs();
    reload_btn_layout();
    reload_tip();
    setVisible(true);
    select_panel(first_tab());
}

// Both limits are inclusive. With the prop running, a total of 499999 gives the discount tab and
// 500000 the hot games; without it, 99999 gives the free tab and 100000 the hot games.
int UIWelfareCenter::first_tab() {
    class_global_data* global = get_share_global_data();
    const int64_t total =
        global->get_group_prop_value_by_id(kUserGold) + global->get_group_prop_value_by_id(kUserBankGold);
    if (global->get_group_prop_state_by_id(kPropFirstTab) == kStateRunning) {
        return total <= kDiscountGoldLimit ? kTabDiscount : kTabHot;
    }
    return total <= kFreeGoldLimit ? kTabFree : kTabHot;
}

void UIWelfareCenter::select_panel(int tab) { select_panel_after(tab, 0); }

// Tries the given tab, then its followers, wrapping from hot games to free gold. From tab 2 with
// all panels empty it visits 2, 3 and 1; at tab 1 passes has reached kMaxPasses, which ends the
// recursion with selected_ at 0. A number outside 1 to 3 is ignored and the old selection stays.
void UIWelfareCenter::select_panel_after(int tab, int passes) {
    if (tab < kTabFree || tab > kTabHot) return;
    if (panels_[tab - 1]->get_shown_count() == 0) {
        if (passes < kMaxPasses) {
            select_panel_after(tab == kTabHot ? kTabFree : tab + 1, passes + 1);
            return;
        }
        // No tab has an entry: nothing is selected.
        selected_ = 0;
        for (int i = 0; i < kTabs; ++i) {
            buttons_[i]->unselect_btn();
            panels_[i]->setVisible(false);
        }
        return;
    }
    selected_ = tab;
    for (int i = 0; i < kTabs; ++i) {
        if (i == tab - 1) {
            buttons_[i]->select_btn();
        } else {
            buttons_[i]->unselect_btn();
        }
        panels_[i]->setVisible(i == tab - 1);
    }
    // Reached when the discount tab really gets selected, also when an empty tab passed the
    // selection on. The key ends in the user id, so each account keeps its own day: on the 15th
    // the stored value is 15. The post tells listeners to look at the red point again.
    if (tab == kTabDiscount) {
        class_global_data* global = get_share_global_data();
        global->set_config_value("welfare_center_point_" + std::to_string(static_cast<int>(global->self_user_data.user_id)),
                                 day_of_month());
        get_share_game_observer()->post(kMsgRedPoint, nullptr);
    }
}

void UIWelfareCenter::select_panel(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button != nullptr) select_panel(button->getTag());
}

// Buttons close up over empty tabs: with all three filled they stand at y 125, 53 and -19; with
// tab 2 empty, tab 3 moves up to 53.
void UIWelfareCenter::reload_btn_layout() {
    float y = kTabTopY;
    for (int i = 0; i < kTabs; ++i) {
        if (panels_[i]->get_shown_count() > 0) {
            buttons_[i]->setVisible(true);
            buttons_[i]->setPosition(engine::Vec2(kTabX, y));
            y -= kTabStep;
        } else {
            buttons_[i]->setVisible(false);
        }
    }
}

void UIWelfareCenter::reload_tip() {
    // Dots are cleared first, so one whose reason has gone does not stay lit.
    for (UIWelfareCenterBtn* button : buttons_) button->hide_tip();
    if (panels_[kTabFree - 1]->has_shown_tip()) buttons_[kTabFree - 1]->show_tip(false);
    if (panels_[kTabDiscount - 1]->get_discount_benefits_tip_status()) buttons_[kTabDiscount - 1]->show_tip(false);
    if (panels_[kTabHot - 1]->has_shown_tip()) buttons_[kTabHot - 1]->show_tip(false);
}

// Uses the same three conditions as reload_tip(); change them together, or the outside red point
// and the tab dots will disagree.
bool UIWelfareCenter::red_point_status() const {
    return panels_[kTabFree - 1]->has_shown_tip() || panels_[kTabDiscount - 1]->get_discount_benefits_tip_status() ||
           panels_[kTabHot - 1]->has_shown_tip();
}

void UIWelfareCenter::close() {
    // Hiding leaves the popup alive and still listening, so open_ must drop here to stop refreshes
    // on later data messages.
    open_ = false;
    setVisible(false);
}

void UIWelfareCenter::on_btn_popups_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    close();
}

// Refreshes entries, buttons and dots but leaves the selected tab as it is.
void UIWelfareCenter::on_update_self_data(engine::Ref*) {
    if (!open_) return;
    reload_tabs();
    reload_btn_layout();
    reload_tip();
}

void UIWelfareCenter::on_close_message(engine::Ref*) { close(); }
