/*
 * Sorts the shared web task list into one panel per label and shows one panel at a time, chosen by
 * a tab. An opening picks a preferred label and then rebuilds everything; task messages repeat the
 * rebuild while the popup is entered. Each rebuild empties the panels, refills them, lays out the
 * tabs and ends by selecting one through the same handler that a touch uses. That handler alone
 * makes a panel visible and redraws its rows, so filling a panel is not enough to show it. The
 * entered_ flag separates the choice at an opening from later refreshes.
 */
#include "features/welfare/UITask.h"

#include <algorithm>
#include <cstdint>

#include "core/class_action_manager.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "features/activity/UIGuidePanel.h"
#include "features/user/UIUserCenter.h"
#include "features/welfare/UITaskPanel.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIControl.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
UITask* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr int kFirstGroupLabel = 1;
constexpr int kUsualGroupLabel = 2;
constexpr int kGuideNode = 0;
constexpr int kGuideZOrder = 5;
constexpr int kTabZOrder = 10;
constexpr int kStyleWithGuides = 1;
constexpr int kStylePlain = 0;
constexpr uint32_t kPropTicket = 1002;
constexpr int kUserCenterProps = 2;
constexpr float kGuideWidth = 726;
constexpr float kGuideHeight = 112;
constexpr float kTabListWidth = 176;
constexpr float kTabListHeight = 455;
constexpr float kPanelInset = 170;
constexpr float kCountSize = 24;
const engine::Color3B kWhite(255, 255, 255);

const char* const kMsgSelf = "MSG_UPDATE_SELF_DATA";
const char* const kMsgTasks = "MSG_WEB_TASK_DATA_UPDATA";

// The opened-by-hint flag outlives a popup: the lobby sets it right after
// queueing the popup, and a new main layer makes a new popup.
bool open_first_group = false;
int opened_label = 0;

std::string with_label(const char* pattern, int label) {
    return class_tools::string_replace_key_with_integer(pattern, "{ID}", label);
}

engine::ui::Text* add_count(engine::Node* box) {
    engine::ui::Text* label = engine::ui::Text::create("", "", kCountSize);
    if (label == nullptr) return nullptr;
    label->setColor(kWhite);
    label->setPosition(engine::Vec2(5, 0));  // from the box's centre
    box->addChild(label);
    return label;
}
}  // namespace

UITask::UITask() {
    listening_.listen(kMsgSelf, &UITask::on_update_user_data);
    listening_.listen(kMsgTasks, &UITask::on_update_task_data);
}

UITask::~UITask() {
    // The pointer is cleared only if it still names this popup, so a late destruction cannot wipe
    // the entry of a newer one.
    if (g_instance == this) g_instance = nullptr;
}

UITask* UITask::Instance() { return UIBaseView::single_instance(g_instance); }

void UITask::ShowTask() {
    UITask* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UITask::set_open_first_group(bool set) { open_first_group = set; }
bool UITask::get_open_first_group() { return open_first_group; }
int UITask::get_opened_label() { return opened_label; }

bool UITask::label_shows(uint32_t label) {
    // The signed reading lets huge values through as negatives: 4294967294 becomes -2, which is
    // even and under the limit, so it shows. Labels 1, 2 and 128 show too, while 3 and 130 do not.
    const auto value = static_cast<int32_t>(label);
    return value <= kLabelLimit && (value == kFirstGroupLabel || value % 2 == 0);
}

bool UITask::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/task/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/task/title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));

    class_global_data* global = get_share_global_data();
    struct_node_data node;
    global->get_node_data(node, kGuideNode);
    guides_ = UIGuidePanel::create(static_cast<int>(kGuideWidth), static_cast<int>(kGuideHeight),
                                   std::vector<int>(node.guides.begin(), node.guides.end()), "UITask");
    // The guide row is optional: without it the popup still opens, and later uses test the
    // pointer, whereas the missing labels, button or tab list below make init fail.
    if (guides_ != nullptr) {
        guides_->setPosition(engine::Vec2(-287, 110));
        guides_->setLocalZOrder(kGuideZOrder);
        addChild(guides_);
        if (!global->have_module(feature_bits::kModuleExchange)) guides_->setVisible(false);
    }

    engine::ui::ImageView* gold_box = popup_kit::add_picture(this, "common/task/info_back.png", engine::Vec2(-205, -255));
    engine::ui::ImageView* ticket_box =
        popup_kit::add_picture(this, "common/task/info_back.png", engine::Vec2(-10, -255));
    if (gold_box == nullptr || ticket_box == nullptr) return false;
    for (auto [box, icon] : {std::pair{gold_box, "common/task/img_gold.png"},
                             std::pair{ticket_box, "common/task/img_lottery.png"}}) {
        popup_kit::add_picture(box, icon, engine::Vec2(-65, 0));
    }
    gold_ = add_count(gold_box);
    tickets_ = add_count(ticket_box);
    package_ = popup_kit::add_button(this, "common/task/btn_package.png", engine::Vec2(120, -255), true);
    tab_list_ = engine::ui::ScrollView::create();
    if (gold_ == nullptr || tickets_ == nullptr || package_ == nullptr || tab_list_ == nullptr) return false;
    package_->addTouchEventListener(this, &UITask::on_btn_package);
    tab_list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    tab_list_->setClippingEnabled(true);
    tab_list_->setSize(engine::Size(kTabListWidth, kTabListHeight));
    tab_list_->setInnerContainerSize(tab_list_->getSize());
    tab_list_->setPosition(engine::Vec2(-441, -230));
    tab_list_->setLocalZOrder(kTabZOrder);
    addChild(tab_list_);
    // Fills both counts at once, so it has to come after the null checks: the handler uses gold_
    // and tickets_ untested.
    on_update_user_data(nullptr);
    return true;
}

bool UITask::page_context(int& id, std::string& text) {
    // The label is -1 until the first opening and afterwards follows the selected tab.
    id = current_label_;
    text.clear();
    return true;
}

void UITask::on_update_user_data(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    gold_->setString(class_tools::format_gold_string(global->get_self_gold()));
    tickets_->setString(class_tools::format_gold_string(global->get_prop_count_by_id(kPropTicket)));
}

void UITask::on_update_task_data(engine::Ref*) {
    // Changes that arrive while the popup is not entered can be skipped, because the next opening
    // rebuilds from the shared list anyway.
    if (entered_) reload_data();
}

void UITask::on_enter_start() {
    // The flag is used up here, so it steers one opening only and the following one falls back to
    // label 2.
    current_label_ = open_first_group ? kFirstGroupLabel : kUsualGroupLabel;
    open_first_group = false;
    opened_label = current_label_;
    // The rebuild must run before entered_ is set: reset_check prefers a tab with a claimable task
    // only while the flag is still false. In the other order an opening would ignore such tabs.
    reload_data();
    entered_ = true;
    UIPopups::on_enter_start();
}

void UITask::on_leave_finish() {
    UIPopups::on_leave_finish();
    // Lets the next opening look for a claimable tab again and stops rebuilds until then.
    entered_ = false;
}

void UITask::clear_ui() {
    // Tabs go back to the pool for reuse, with the dimmed look of the selected one undone, while
    // panels are dropped and made anew on each rebuild.
    tabs_.clear([](UIControlBtn* tab) { tab->setBright(true); });
    for (auto& [label, panel] : panels_) {
        panel->clear_item(0);
        panel->setVisible(false);
        panel->removeFromParent();
    }
    // The map does not own the panels: once they have left their parent the pointers may be dead,
    // so the entries go before anything can look them up.
    panels_.clear();
}

UITaskPanel* UITask::get_task_panel(int label) {
    auto found = panels_.find(label);
    if (found != panels_.end()) return found->second;
    UITaskPanel* panel = UITaskPanel::create();
    if (panel == nullptr) return nullptr;
    // Positions count from the popup's centre, so this is (-283, -291): 170 in from the left edge,
    // at the bottom edge.
    panel->setPosition(engine::Vec2(-kWidth / 2 + kPanelInset, -kHeight / 2));
    addChild(panel);
    panel->set_task_module_id(label);
    panels_[label] = panel;
    return panel;
}

UIControlBtn* UITask::get_task_btn(int label) {
    // The tag holds the label, so a tab already in use for this label is returned as it is.
    for (UIControlBtn* tab : tabs_.rows()) {
        if (tab->getTag() == label) return tab;
    }
    UIControlBtn* tab = tabs_.take([this]() -> UIControlBtn* {
        UIControlBtn* made = UIControlBtn::create();
        if (made == nullptr) return nullptr;
        made->addTouchEventListener(this, &UITask::on_btn_option);
        tab_list_->addChild(made);
        return made;
    });
    if (tab == nullptr) return nullptr;
    // A pooled tab may still carry another group's tag and pictures, so both are set on every
    // take. Label 2 loads img_item_2_2.png and img_item_2_1.png.
    tab->setTag(label);
    tab->set_loadtextures_imageview(popup_kit::common_file(with_label("common/task/img_item_{ID}_2.png", label)),
                                    popup_kit::common_file(with_label("common/task/img_item_{ID}_1.png", label)));
    tab->setBright(true);
    return tab;
}

void UITask::reload_data() {
    clear_ui();
    // The old selection points at a tab that has just gone back to the pool. reset_check returns
    // early when there are no tabs, so it cannot be left to clear this.
    selected_ = nullptr;
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        if (!label_shows(task.label)) continue;
        UITaskPanel* panel = get_task_panel(static_cast<int32_t>(task.label));
        if (panel != nullptr) panel->add_item(task);
    }
    // The map runs in ascending label order, so tabs are requested as 1, 2, 4 and so on, whatever
    // the order of the tasks.
    for (const auto& [label, panel] : panels_) {
        UIControlBtn* tab = get_task_btn(label);
        if (tab == nullptr) continue;
        tab->setVisible(true);
        if (panel->tips() != 0) {
            tab->show_tip(false);
        } else {
            tab->hide_tip();
        }
    }
    const float width = tab_list_->getSize().width;
    // Five tabs need 400, less than the list's 455, so the height stays 455 and the first centre
    // lies at 415. Six tabs need 480, the list scrolls, and the first centre lies at 440.
    const float height = std::max(tab_list_->getSize().height, kTabSpacing * static_cast<float>(tabs_.rows().size()));
    tab_list_->setInnerContainerSize(engine::Size(width, height));
    float y = height - kTabSpacing / 2;
    for (UIControlBtn* tab : tabs_.rows()) {
        if (!tab->isVisible()) continue;
        tab->setPosition(engine::Vec2(width / 2, y));
        y -= kTabSpacing;
    }
    reset_check();
}

void UITask::reset_check() {
    // With no tabs nothing is selected and current_label_ stays, so the preferred group can still
    // be picked when its tasks arrive later.
    if (tabs_.rows().empty()) return;
    // A null selection also keeps the automatic choice silent, since on_btn_option plays the click
    // only when moving away from another tab.
    selected_ = nullptr;
    UIControlBtn* red = nullptr;
    UIControlBtn* current = nullptr;
    for (UIControlBtn* tab : tabs_.rows()) {
        if (!tab->isVisible()) continue;
        if (red == nullptr && tab->get_tips()) red = tab;
        if (current == nullptr && tab->getTag() == current_label_) current = tab;
    }
    UIControlBtn* chosen = nullptr;
    // Once entered, a task that becomes claimable must not pull the player to another tab. The
    // current label wins then, and the first tab stands in if that group has vanished.
    if (red != nullptr && !entered_) {
        chosen = red;
    } else {
        chosen = current != nullptr ? current : tabs_.rows().front();
    }
    on_btn_option(chosen, TouchType::ENDED);
}

void UITask::on_btn_option(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* tab = dynamic_cast<UIControlBtn*>(sender);
    if (tab == nullptr) return;
    // Touching the selected tab again makes no sound but still redraws its panel.
    if (selected_ != nullptr && selected_ != tab) popup_kit::play_click();
    if (selected_ != nullptr) selected_->setBright(true);
    selected_ = tab;
    for (auto& [label, panel] : panels_) panel->setVisible(false);
    current_label_ = tab->getTag();
    // The dimmed state marks the selection, so the previous tab had to be brightened first; with
    // the same tab touched twice, the reverse order would lose the mark.
    tab->setBright(false);
    int style = kStylePlain;
    if (guides_ != nullptr) {
        guides_->setVisible(false);
        // The guide row needs both a visible guide and the exchange module, and it is tested at
        // each selection because the list height depends on the result.
        if (guides_->get_visible_count() > 0 && get_share_global_data()->have_module(feature_bits::kModuleExchange)) {
            guides_->setVisible(true);
            style = kStyleWithGuides;
        }
    }
    auto found = panels_.find(current_label_);
    if (found != panels_.end()) {
        found->second->setVisible(true);
        // The style sets the list height that updata_panel reads to place its rows, so it has to
        // come first.
        found->second->set_task_panel_style(style);
        found->second->updata_panel();
    }
    class_action_manager::page_start(this);
}

void UITask::on_btn_package(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIUserCenter::ShowUserCenter();
    // The instance is fetched after the show call and may be null, in which case the switch to the
    // props page is skipped.
    UIUserCenter* centre = UIUserCenter::Instance();
    if (centre != nullptr) centre->SwitchItem(kUserCenterProps, 0);
}
