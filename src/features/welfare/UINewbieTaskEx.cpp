/*
 * Runs a popup whose two pages share one place and show one at a time, keeping the tab pictures,
 * the current page and the current button in step. Whether a page is chosen by show,
 * on_enter_start or a tab touch, the change goes through open_flop_layout or open_newbie_layout.
 * The touch and back-key handlers first ask flop_busy, which can refuse with a toast. Reporting is
 * a separate step that has to follow the page change, because send_action_event reads the button
 * which that change stored.
 */
#include "features/welfare/UINewbieTaskEx.h"

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/welfare/UIFlopLayout.h"
#include "features/welfare/UINewbieLayout.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UINewbieTaskEx* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBusy = "请等数字滚动完成!";
const char* const kNeverSigned = "0";
const engine::Vec2 kPageAt(0, 15);

std::string file(const char* name) { return popup_kit::common_file(std::string("common/newbietaskEx/") + name); }
}  // namespace

UINewbieTaskEx::~UINewbieTaskEx() {
    // The shared pointer is cleared only when it names this object; left set, it would dangle
    // after destruction.
    if (g_instance == this) g_instance = nullptr;
}

UINewbieTaskEx* UINewbieTaskEx::Instance() { return UIBaseView::single_instance(g_instance); }

void UINewbieTaskEx::ShowNewbieTask(int mode) {
    UINewbieTaskEx* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(mode);
}

bool UINewbieTaskEx::init() {
    if (!UIPopups::init()) return false;
    get_close()->loadTextureNormal(file("btn_close.png"));
    get_close()->setVisible(true);
    get_close()->setPosition(engine::Vec2(301, 201));
    btn_flop_ = popup_kit::add_button(this, "common/newbietaskEx/flop.png", engine::Vec2(-410, 130), false);
    btn_newbie_ = popup_kit::add_button(this, "common/newbietaskEx/newbie2.png", engine::Vec2(-410, -35), false);
    flop_layout_ = UIFlopLayout::create();
    newbie_layout_ = UINewbieLayout::create();
    // One check covers both tabs and both pages, so the later methods use these pointers without
    // testing them.
    if (btn_flop_ == nullptr || btn_newbie_ == nullptr || flop_layout_ == nullptr || newbie_layout_ == nullptr) {
        return false;
    }
    btn_flop_->set_btn_name("PageNebieFlop");
    btn_newbie_->set_btn_name("PageNebieTask");
    btn_flop_->addTouchEventListener(this, &UINewbieTaskEx::on_btn_flop);
    btn_newbie_->addTouchEventListener(this, &UINewbieTaskEx::on_btn_newbie);
    flop_layout_->setPosition(kPageAt);
    flop_layout_->setVisible(false);
    addChild(flop_layout_);
    newbie_layout_->setPosition(kPageAt);
    newbie_layout_->setVisible(false);
    addChild(newbie_layout_);
    return true;
}

bool UINewbieTaskEx::page_context(int& context, std::string& text) {
    context = curr_page_;
    text.clear();
    return true;
}

bool UINewbieTaskEx::signed_today() {
    // With no stored value the default "0" comes back; it equals no date, so the user counts as
    // not signed.
    const std::string day = get_share_global_data()->get_config_value(UIFlopLayout::sign_setting_key(), kNeverSigned);
    return day == class_tools::get_current_date();
}

void UINewbieTaskEx::open_by_rule() {
    if (signed_today()) {
        open_newbie_layout();
    } else {
        open_flop_layout();
    }
}

// Opens a page without reporting it; the reports come from on_enter_start and the tab handlers.
void UINewbieTaskEx::show(int mode) {
    if (!isVisible()) UIPopups::setVisible(true);
    if (mode == kModeFlop) {
        open_flop_layout();
    } else if (mode == kModeRule) {
        open_by_rule();
    } else {
        open_newbie_layout();
    }
}

void UINewbieTaskEx::on_enter_start() {
    // A page opened earlier, for example by show(0), is kept. curr_page_ never returns to -1, so
    // the rule applies here only before the first page is opened.
    if (curr_page_ == kPageNone) open_by_rule();
    UIPopups::on_enter_start();
    send_action_event();
}

void UINewbieTaskEx::open_flop_layout() {
    curr_page_ = kPageFlop;
    flop_layout_->request_flop_info();
    flop_layout_->setVisible(true);
    newbie_layout_->setVisible(false);
    // The page being hidden is reloaded too, as open_newbie_layout does with the flop page.
    newbie_layout_->reload_newbie_layout();
    btn_flop_->loadTextureNormal(file("flop.png"));
    btn_newbie_->loadTextureNormal(file("newbie2.png"));
    curr_btn_ = btn_flop_;
    class_action_manager::page_start(this);
}

void UINewbieTaskEx::open_newbie_layout() {
    curr_page_ = kPageTask;
    newbie_layout_->setVisible(true);
    newbie_layout_->reload_newbie_layout();
    flop_layout_->setVisible(false);
    flop_layout_->reload_flop_layout();
    btn_flop_->loadTextureNormal(file("flop2.png"));
    btn_newbie_->loadTextureNormal(file("newbie.png"));
    curr_btn_ = btn_newbie_;
    class_action_manager::page_start(this);
}

bool UINewbieTaskEx::flop_busy() {
    // True means the tabs may switch. Refusing has a visible side effect, the toast, so the touch
    // handlers test the event type first and other touch phases never reach this call.
    if (flop_layout_->get_switch_tab_value()) return false;
    UIHinting::ShowHinting(kBusy, false);
    return true;
}

void UINewbieTaskEx::on_btn_flop(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || flop_busy()) return;
    popup_kit::play_click();
    open_flop_layout();
    send_action_event();
}

void UINewbieTaskEx::on_btn_newbie(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || flop_busy()) return;
    popup_kit::play_click();
    open_newbie_layout();
    send_action_event();
}

void UINewbieTaskEx::on_btn_popups_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED || flop_busy()) return;
    popup_kit::play_click();
    UIPopups::setVisible(false);
}

bool UINewbieTaskEx::on_key_back_clicked() {
    // Returning true here skips the base handler, so the popup stays open.
    if (flop_busy()) return true;
    return UIPopups::on_key_back_clicked();
}

void UINewbieTaskEx::send_action_event() {
    if (curr_btn_ == nullptr) return;
    // The button's data keeps the popup GUID of its last report.
    if (curr_btn_->getData() == get_guid()) return;
    // Marked per button: going flop, task, flop under one GUID sends two events, as the third call
    // finds its GUID already stored.
    curr_btn_->setData(get_guid());
    struct_event event;
    event.name = "QNShowNewbieTask";
    event.text = get_guid();
    event.string_map["qnfs_subpage"] = curr_btn_->get_btn_name();
    get_share_game_action()->send_event(event);
}
