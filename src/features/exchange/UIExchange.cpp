/*
 * Builds the tabbed exchange centre and keeps the widgets around its pages in step with the tab
 * and the player's data. init binds one button and page for each usable row of kTabs, then lays
 * out the count panels and bottom buttons; SwitchItem later decides which of them show. Two bus
 * messages refresh the numbers and the catalogue tab's dot, and on_enter_start sends the usage
 * event. ShowExchange only shows the centre, so selecting a page takes a SwitchItem call after it.
 */
#include "features/exchange/UIExchange.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/activity/UILottery.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIExchangeActive.h"
#include "features/exchange/UIExchangeLoot.h"
#include "features/exchange/UIExchangeProp.h"
#include "features/exchange/UIExchangeRecord.h"
#include "features/exchange/UILootRecord.h"
#include "net/class_game_action.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
// The live centre, set by the constructor and cleared by the destructor; this pointer does not own
// the object.
UIExchange* g_exchange = nullptr;

constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kExchangeData[] = "MSG_WEB_EXCHANGE_DATA_UPDATA";
constexpr const char kEventName[] = "QNShowExchange";
constexpr const char kSubpageField[] = "qnfs_subpage";

const engine::Vec2 kTitlePosition(0, 262);
const engine::Vec2 kPanelPosition(-180, -255);
const engine::Vec2 kPanelPicture(-85, 0);
const engine::Vec2 kPanelCount(4, 0);
const engine::Vec2 kAddButton(88, -3);
constexpr float kCountFontSize = 24;
constexpr int kPanelZOrder = 10;
const engine::Vec2 kRuleButtonFirst(415, 33);
const engine::Vec2 kRulePicture(190, -112);
constexpr int kRulePictureZOrder = 20;
// Show types of prizes delivered to an address.
constexpr int kGoodsShowType = 3;
constexpr int kOtherGoodsShowType = 4;

// The tab column, from the top.
struct tab_row {
    int id;
    uint32_t module2;  // 0: always built
    const char* normal;
    const char* selected;
    const char* name;
};
// Row order is the order of the column, not id order: the tabs run 4, 3, 1, 2. A new row with an
// id that make_page does not know would get the record page from its default case.
const tab_row kTabs[] = {
    {UIExchange::kActiveTab, UIExchange::kActiveModule2, "common/exchange/btn_active_1.png",
     "common/exchange/btn_active_2.png", "PageExchangeActive"},
    {UIExchange::kLootTab, UIExchange::kLootModule2, "common/exchange/btn_lucklottery_1.png",
     "common/exchange/btn_lucklottery_2.png", "PageExchangeLoot"},
    {UIExchange::kPropTab, 0, "common/exchange/btn_prop_1.png", "common/exchange/btn_prop_2.png",
     "PageExchangeProp"},
    {UIExchange::kRecordTab, 0, "common/exchange/btn_record_1.png", "common/exchange/btn_record_2.png",
     "PageExchangeRecord"},
};

UIPopupItem* make_page(int id) {
    switch (id) {
        case UIExchange::kActiveTab:
            return UIExchangeActive::create();
        case UIExchange::kLootTab:
            return UIExchangeLoot::create();
        case UIExchange::kPropTab:
            return UIExchangeProp::create();
        default:
            return UIExchangeRecord::create();
    }
}

// A picture inside another, placed from the container's centre (a picture
// places its child widgets from its anchor point, the centre).
engine::ui::ImageView* add_inside(engine::ui::ImageView* panel, const char* name, const engine::Vec2& offset) {
    return popup_kit::add_picture(panel, name, offset);
}

engine::ui::Text* add_count(engine::ui::ImageView* panel) {
    return popup_kit::add_label(panel, "0", kCountFontSize, kPanelCount);
}

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }
}  // namespace

UIExchange::UIExchange() {
    g_exchange = this;
    listening_.listen(kSelfData, &UIExchange::on_update_user_data);
    listening_.listen(kExchangeData, &UIExchange::on_update_tip_exchange);
}

// The check keeps the pointer of a newer centre: if a second one was built before this one died,
// clearing without it would lose the live one.
UIExchange::~UIExchange() {
    if (g_exchange == this) g_exchange = nullptr;
}

bool UIExchange::init() {
    if (!UIControl::init()) return false;
    class_global_data* global = get_share_global_data();
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/exchange/back.png"));
    popup_kit::add_picture(this, "common/exchange/title.png", kTitlePosition);

    for (const tab_row& tab : kTabs) {
        // A row whose module bit is not set is skipped before its page is made, so no hidden page
        // exists for it.
        if (tab.module2 != 0 && !global->have_module2(tab.module2)) continue;
        UIPopupItem* page = make_page(tab.id);
        UIControlBtn* button = UIControlBtn::create();
        // A page that cannot be built leaves its tab out.
        if (page == nullptr || button == nullptr) continue;
        button->set_loadtextures_imageview(popup_kit::common_file(tab.normal), popup_kit::common_file(tab.selected));
        button->set_btn_name(tab.name);
        BindBtnToPanel(tab.id, button, page);
        // prop_button_ stays null when the catalogue tab was left out, which is why
        // on_update_tip_exchange tests it.
        if (tab.id == kPropTab) {
            prop_button_ = button;
            button->hide_tip();
        }
    }

    // Both panels take the same place; SwitchItem shows one and hides the other.
    ticket_panel_ = popup_kit::add_picture(this, "common/exchange/info_back.png", kPanelPosition);
    special_panel_ = popup_kit::add_picture(this, "common/exchange/info_back.png", kPanelPosition);
    if (ticket_panel_ == nullptr || special_panel_ == nullptr) return false;
    ticket_panel_->setLocalZOrder(kPanelZOrder);
    special_panel_->setLocalZOrder(kPanelZOrder);
    add_inside(ticket_panel_, "common/exchange/img_lottery.png", kPanelPicture);
    ticket_count_ = add_count(ticket_panel_);
    UIButtonEx* add = popup_kit::add_button(ticket_panel_, "common/exchange/btn_add.png", kAddButton, true);
    // The add button is optional, unlike the two counts, which the data handler writes to without
    // a check.
    if (add != nullptr) add->addTouchEventListener(this, &UIExchange::on_btn_lottery);
    add_inside(special_panel_, "common/exchange/special_lottery.png", kPanelPicture);
    special_count_ = add_count(special_panel_);
    if (ticket_count_ == nullptr || special_count_ == nullptr) return false;

    // The address button shows when the catalogue holds goods delivered to
    // an address; decided once, here.
    float row_x = kRowXAlone;
    bool goods = false;
    for (const struct_exchange_data& prize : get_share_global_web_data()->exchange_list) {
        if (prize.show_type == kGoodsShowType || prize.show_type == kOtherGoodsShowType) {
            goods = true;
            break;
        }
    }
    address_button_ =
        popup_kit::add_button(this, "common/exchange/btn_address.png", engine::Vec2(kRowXAlone, kButtonRowY), true);
    record_button_ = popup_kit::add_button(this, "common/exchange/btn_record.png", engine::Vec2(0, kButtonRowY), true);
    customer_button_ =
        popup_kit::add_button(this, "common/exchange/btn_customer.png", engine::Vec2(0, kButtonRowY), true);
    rule_button_ = popup_kit::add_button(this, "common/exchange/loot/btn_rule.png", kRuleButtonFirst, true);
    rule_picture_ = popup_kit::add_picture(this, "common/exchange/loot/img_rule.png", kRulePicture);
    if (address_button_ == nullptr || record_button_ == nullptr || customer_button_ == nullptr ||
        rule_button_ == nullptr || rule_picture_ == nullptr) {
        return false;
    }
    // With goods the address button holds x 365 and the others move left to 230; without goods
    // they take 365 themselves. The record and customer buttons share one spot because SwitchItem
    // never leaves both visible.
    if (goods) row_x = kRowXWithAddress;
    address_button_->setVisible(goods);
    address_button_->addTouchEventListener(this, &UIExchange::on_btn_address);
    record_button_->setPosition(engine::Vec2(row_x, kButtonRowY));
    record_button_->addTouchEventListener(this, &UIExchange::on_btn_record);
    customer_button_->setPosition(engine::Vec2(row_x, kButtonRowY));
    customer_button_->setVisible(global->have_module(kCustomerModule));
    customer_button_->addTouchEventListener(this, &UIExchange::on_btn_customer);
    rule_button_->setVisible(false);
    rule_button_->addTouchEventListener(this, &UIExchange::on_btn_rule);
    rule_picture_->setVisible(false);
    rule_picture_->setLocalZOrder(kRulePictureZOrder);

    // Must come after the count labels and the tab buttons exist: it fills the counts and sets the
    // dot at once instead of waiting for the first message.
    on_update_user_data(nullptr);
    return true;
}

bool UIExchange::page_context(int& id, std::string& text) {
    id = GetCurrItem();
    text.clear();
    return true;
}

UIExchange* UIExchange::Instance() { return UIBaseView::single_instance(g_exchange); }

// Works for a centre that is already open too, which is then lifted by the index from class_tools.
// It returns null when Instance gives none, so a caller must test the result before calling
// SwitchItem on it.
UIExchange* UIExchange::ShowExchange() {
    UIExchange* centre = Instance();
    if (centre == nullptr) return nullptr;
    centre->setLocalZOrder(class_tools::get_index());
    centre->setVisible(true);
    return centre;
}

// The base class changes the page; the rest adjusts what surrounds it. The rule picture is closed
// on every switch, so it does not stay open over a tab without a rule button.
void UIExchange::SwitchItem(int tab, int argument) {
    UIControl::SwitchItem(tab, argument);
    rule_picture_->setVisible(false);
    rule_button_->setVisible(false);
    if (tab == kLootTab || tab == kActiveTab) {
        customer_button_->setVisible(false);
        record_button_->setVisible(true);
        // The rule button follows the record button, whose x was chosen by init: 365 - 90 = 275,
        // or 230 - 90 = 140 when the address button is shown.
        const engine::Vec2 record = record_button_->getPosition();
        rule_button_->setPosition(engine::Vec2(record.x - kRuleLeftOfRecord, record.y));
        rule_button_->setVisible(true);
    } else {
        // Without the feature bit the button keeps the state init gave it.
        if (get_share_global_data()->have_module(kCustomerModule)) customer_button_->setVisible(true);
        record_button_->setVisible(false);
    }
    ticket_panel_->setVisible(tab != kActiveTab);
    special_panel_->setVisible(tab == kActiveTab);
}

void UIExchange::on_enter_start() {
    // The pages are entered by the openers' SwitchItem, not by reopening.
    UIPopups::on_enter_start();
    send_action_event();
}

// Finds the button whose tag is the current tab and sends its name. The guid last sent is kept on
// the button, so a repeated call with the same guid and tab sends nothing, while a new guid sends
// again. Without a matching button no event goes out.
void UIExchange::send_action_event() {
    UIButtonEx* button = nullptr;
    for (UIButtonEx* candidate : get_buttons()) {
        if (candidate->getTag() == GetCurrItem()) button = candidate;
    }
    if (button == nullptr) return;
    const std::string guid = get_guid();
    if (button->reported_guid == guid) return;
    // Stored before sending, so a further call made while the event is on its way is already
    // refused.
    button->reported_guid = guid;
    struct_event event;
    event.name = kEventName;
    event.text = guid;
    event.string_map[kSubpageField] = button->get_btn_name();
    get_share_game_action()->send_event(event);
}

// Runs for the data message and once from init; the argument is unused. The dot is set again here
// as well, because what the player can afford depends on the counts.
void UIExchange::on_update_user_data(engine::Ref*) {
    const class_global_data* global = get_share_global_data();
    ticket_count_->setString(class_tools::format_gold_string(global->get_prop_count_by_id(kTicketProp)));
    special_count_->setString(class_tools::format_gold_string(global->get_prop_count_by_id(kSpecialTicketProp)));
    on_update_tip_exchange(nullptr);
}

// The dot is taken off first and put back only if the data still calls for it, so one handler
// covers both directions.
void UIExchange::on_update_tip_exchange(engine::Ref*) {
    if (prop_button_ == nullptr) return;
    prop_button_->hide_tip();
    if (get_share_global_web_data()->have_exhange_data_tips()) prop_button_->show_tip(false);
}

void UIExchange::on_btn_lottery(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UILottery::ShowLottery(0);
}

void UIExchange::on_btn_address(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UIChangeAddress::ShowChangeAddress();
}

void UIExchange::on_btn_record(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UILootRecord::ShowLootRecord();
}

// The address is read at each tap; an empty one ends with the click sound and opens nothing.
void UIExchange::on_btn_customer(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    const std::string address = get_share_global_data()->get_feedback_address();
    if (!address.empty()) class_tools::open_url(address);
}

// A second tap closes the picture again, as does a SwitchItem call.
void UIExchange::on_btn_rule(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    rule_picture_->setVisible(!rule_picture_->isVisible());
}
