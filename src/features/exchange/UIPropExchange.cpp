/*
 * Shows one prize with its price, stock and contact, and redeems it. Both ways of opening meet in
 * show(record): one starts with the record in hand, the other fetches it by id first. show draws
 * the prize and, unless it is a game prop, asks for the stored contact, whose reply fills the
 * labels and the fields that contact_missing tests. The OK button runs its checks in turn and only
 * then sends the redemption; the reply shows the award, hides the popup and leads to the order
 * list. prize_, the contact fields and show_serial_ link these steps, so show resets them
 * together.
 */
#include "features/exchange/UIPropExchange.h"

#include <json/value.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/activity/UILottery.h"
#include "features/exchange/UIAddressPhone.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIExchange.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

namespace {
// Follows the latest popup constructed; the destructor clears it only while it still points at the
// popup being destroyed, so an older one cannot wipe out its successor.
UIPropExchange* g_prop_exchange = nullptr;

constexpr const char kChangeAddress[] = "MSG_CHANGE_ADDRESS";
constexpr const char kAwardMember[] = "geted_award";
constexpr const char kShareMember[] = "sharemsg";
constexpr int kMessageBoxOkCancel = 1;
// The lottery page's mode that shows its second hint.
constexpr int kLotterySecondHint = 1;
// The exchange centre's order history.
constexpr int kCentreOrders = 2;

// Placeholders of the labels until the data replaces them.
constexpr const char kPlaceholder[] = "--";
constexpr const char kMobilePlaceholder[] = "13800000000";

// Places used by init. layout_for moves the title, the frame, the texts and the OK button at every
// showing, and the alter button for the Other places only; the panels and the shortage text stay
// where init puts them.
const engine::Vec2 kFrameBuilt(-198, 90);
const engine::Vec2 kPictureInFrame(0, -10);
const engine::Vec2 kNameBuilt(-81, 170);
const engine::Vec2 kDescBuilt(-82, 143);
const engine::Vec2 kStockBuilt(-4, -4);
const engine::Vec2 kCostBuilt(-4, 42);
const engine::Vec2 kPanelPosition(0, -85);
const engine::Vec2 kPanelIcon(-240, -1);
const engine::Vec2 kReceiverPosition(-195, 14);
const engine::Vec2 kPhonePosition(-40, 14);
const engine::Vec2 kAddressPosition(-195, -10);
const engine::Vec2 kMobilePosition(-195, -19);
const engine::Vec2 kPhoneIconPosition(23, 14);
const engine::Vec2 kOkBuilt(145, -185);
const engine::Vec2 kAlterBuilt(-145, -190);
const engine::Vec2 kShortagePosition(0, -185);
// Game-prop layout.
const engine::Vec2 kPropFrame(-209, 55);
const engine::Vec2 kPropName(-100, 125);
const engine::Vec2 kPropDesc(-100, 106);
const engine::Vec2 kPropCost(-4, 11);
const engine::Vec2 kPropStock(-4, -36);
const engine::Vec2 kPropOk(0, -137);
// Layout of the other show types.
const engine::Vec2 kOtherFrame(-208, 87);
const engine::Vec2 kOtherName(-100, 155);
const engine::Vec2 kOtherDesc(-100, 138);
const engine::Vec2 kOtherCost(-4, 42);
const engine::Vec2 kOtherStock(-4, -4);
const engine::Vec2 kOtherOk(145, -189);
const engine::Vec2 kOtherAlter(-145, -189);

constexpr float kNameSize = 30;
constexpr float kDescSize = 22;
constexpr float kStockSize = 24;
constexpr float kCostSize = 24;
constexpr float kContactSize = 24;
constexpr float kMobileSize = 28;
constexpr float kShortageSize = 28;
const engine::Color3B kNameColour(109, 44, 26);
const engine::Color3B kDescColour(167, 91, 67);
const engine::Color3B kCostColour(231, 88, 50);
const engine::Color3B kContactColour(123, 56, 38);
const engine::Color3B kShortageColour(204, 103, 76);
const engine::Color3B kStockPlenty(39, 199, 99);
const engine::Color3B kStockNone(216, 37, 8);
const engine::Color3B kStockSome(123, 56, 38);
// Both keep the left edge of a text in place whatever its length. With kLeftTop a wrapped text
// also grows downwards from its position; with kLeftMiddle a single line stays centred on it.
const engine::Vec2 kLeftMiddle(0, 0.5f);
const engine::Vec2 kLeftTop(0, 1);

engine::ui::Text* make_label(engine::Node* parent, const char* text, float size, const engine::Color3B& colour,
                             const engine::Vec2& position, const engine::Vec2& anchor) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

UILabelEx* make_label_ex(engine::Node* parent, float size, const engine::Color3B& colour, const engine::Vec2& position,
                         const engine::Vec2& anchor) {
    UILabelEx* label = UILabelEx::create();
    if (label == nullptr) return nullptr;
    label->setFontSize(size);
    label->setColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

// An empty image view that carries the contact widgets.
engine::ui::ImageView* make_panel(engine::Node* parent, const engine::Vec2& position) {
    engine::ui::ImageView* panel = engine::ui::ImageView::create();
    if (panel == nullptr) return nullptr;
    panel->setPosition(position);
    parent->addChild(panel);
    return panel;
}

std::string prop_name(int prop) { return get_share_global_data()->get_prop_name_by_id(static_cast<uint32_t>(prop)); }

constexpr const char kDataFailed[] = "获取兑换数据失败,请稍后再试";
constexpr const char kDataNotJson[] = "解析兑换数据失败";
constexpr const char kExchangeFailed[] = "兑换失败,请稍后再试";

// Every request shows the swallowing overlay.
web_policy overlaid_policy() {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    return policy;
}

// The prize's reading: a lost or failed transfer shows its hint alone; a
// refused reply goes to the handler (its envelope's text, and the popup
// hides).
const web_policy kDataPolicy = [] {
    web_policy policy = overlaid_policy();
    policy.lost = {kDataFailed, kDataFailed, kDataNotJson};
    policy.failed_status = false;
    // Because refused replies are delivered, on_http_data must test success itself before it reads
    // the data.
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();

// The redemption: a lost or failed transfer shows its hint alone, a refused
// reply "%s(%d)".
const web_policy kExchangePolicy = [] {
    web_policy policy = overlaid_policy();
    policy.lost = {kExchangeFailed, kExchangeFailed, kDataNotJson};
    policy.failed_status = false;
    // Here the policy deals with a refusal, which is why on_http_exchange has no success test of
    // its own.
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

// Gives an empty text for anything but a string under the key, so callers need only test for
// empty. The object test is needed because JsonCpp allows look-up by name only on an object or
// null; a missing key yields the shared null value.
std::string decoded_text(const Json::Value& data, const char* key) {
    const Json::Value& value = data.isObject() ? data[key] : Json::Value::nullSingleton();
    return value.isString() ? class_tools::url_decode(value.asString()) : std::string();
}
}  // namespace

UIPropExchange::UIPropExchange() {
    g_prop_exchange = this;
    // From construction on, a kChangeAddress message makes the popup read the contact again, even
    // while it is hidden.
    listening_.listen(kChangeAddress, &UIPropExchange::on_update_address);
}

UIPropExchange::~UIPropExchange() {
    if (g_prop_exchange == this) g_prop_exchange = nullptr;
}

UIPropExchange* UIPropExchange::Instance() { return UIBaseView::single_instance(g_prop_exchange); }

void UIPropExchange::ShowPropExchange(struct_exchange_data record) {
    UIPropExchange* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(record));
}

void UIPropExchange::ShowPropExchangeById(int id) {
    UIPropExchange* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(id);
}

bool UIPropExchange::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/propexchange/back.png"));
    title_ = popup_kit::add_picture(this, "common/propexchange/title.png",
                                    engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    frame_ = popup_kit::add_picture(this, "common/propexchange/item_bg.png", kFrameBuilt);
    picture_ = engine::ui::ImageView::create();
    if (title_ == nullptr || frame_ == nullptr || picture_ == nullptr) return false;
    // A widget's children are measured from its anchor point, the centre.
    picture_->setPosition(kPictureInFrame);
    frame_->addChild(picture_);
    name_label_ = make_label(this, kPlaceholder, kNameSize, kNameColour, kNameBuilt, kLeftMiddle);
    desc_label_ = make_label_ex(this, kDescSize, kDescColour, kDescBuilt, kLeftTop);
    stock_label_ = make_label(this, "", kStockSize, kStockSome, kStockBuilt, kLeftMiddle);
    cost_label_ = make_label(this, kPlaceholder, kCostSize, kCostColour, kCostBuilt, kLeftMiddle);
    address_panel_ = make_panel(this, kPanelPosition);
    phone_panel_ = make_panel(this, kPanelPosition);
    // The make functions call addChild on their parent unchecked, so both panels must exist before
    // the contact widgets are made.
    if (name_label_ == nullptr || desc_label_ == nullptr || stock_label_ == nullptr || cost_label_ == nullptr ||
        address_panel_ == nullptr || phone_panel_ == nullptr) {
        return false;
    }
    address_panel_->setVisible(false);
    receiver_label_ = make_label(address_panel_, kPlaceholder, kContactSize, kContactColour, kReceiverPosition,
                                 kLeftMiddle);
    phone_label_ = make_label(address_panel_, kPlaceholder, kContactSize, kContactColour, kPhonePosition,
                              kLeftMiddle);
    address_label_ = make_label_ex(address_panel_, kContactSize, kContactColour, kAddressPosition, kLeftTop);
    address_hint_ = popup_kit::add_picture(address_panel_, "common/propexchange/address_hint.png", engine::Vec2());
    mobile_label_ = make_label(phone_panel_, kMobilePlaceholder, kMobileSize, kContactColour, kMobilePosition,
                               kLeftMiddle);
    mobile_hint_ = popup_kit::add_picture(phone_panel_, "common/propexchange/address_hint.png", engine::Vec2());
    phone_icon_ = popup_kit::add_picture(phone_panel_, "common/propexchange/img_phone.png", kPhoneIconPosition);
    ok_button_ = popup_kit::add_button(this, "common/propexchange/btn_ok.png", kOkBuilt, true);
    alter_button_ = popup_kit::add_button(this, "common/propexchange/btn_alter.png", kAlterBuilt, true);
    shortage_label_ = make_label(this, kPlaceholder, kShortageSize, kShortageColour, kShortagePosition,
                                 engine::Vec2(0.5f, 0.5f));
    if (popup_kit::add_picture(address_panel_, "common/propexchange/img_address.png", kPanelIcon) == nullptr ||
        popup_kit::add_picture(phone_panel_, "common/propexchange/img_address.png", kPanelIcon) == nullptr ||
        receiver_label_ == nullptr || phone_label_ == nullptr || address_label_ == nullptr ||
        address_hint_ == nullptr || mobile_label_ == nullptr || mobile_hint_ == nullptr || phone_icon_ == nullptr ||
        ok_button_ == nullptr || alter_button_ == nullptr || shortage_label_ == nullptr) {
        return false;
    }
    address_label_->setTextEx(kPlaceholder, kAddressFirstWidth, UILabelEx::kBreakLines);
    mobile_label_->setVisible(false);
    mobile_hint_->setVisible(false);
    shortage_label_->setVisible(false);
    ok_button_->addTouchEventListener(this, &UIPropExchange::on_btn_ok);
    alter_button_->addTouchEventListener(this, &UIPropExchange::on_btn_alter);
    return true;
}

bool UIPropExchange::page_context(int& id, std::string& text) {
    // The id last given to show(int). show(record) leaves it alone, since it also runs as the
    // second half of an opening by id.
    id = requested_id_;
    text.clear();
    return true;
}

// Switches between the two looks. A game prop needs no contact, so its case returns before the
// alter button and the address panel are made visible; it counts on show having hidden them.
void UIPropExchange::layout_for(int show_type) {
    const bool prop = show_type == kShowGameProp;
    const float height = prop ? kPropHeight : kOtherHeight;
    setSize(engine::Size(prop ? kPropWidth : kOtherWidth, height));
    loadTexture(popup_kit::common_file(prop ? "common/propexchange/back2.png" : "common/propexchange/back.png"));
    title_->setPosition(engine::Vec2(0, height / 2 - popup_kit::kTitleInset));
    frame_->setPosition(prop ? kPropFrame : kOtherFrame);
    name_label_->setPosition(prop ? kPropName : kOtherName);
    desc_label_->setPosition(prop ? kPropDesc : kOtherDesc);
    cost_label_->setPosition(prop ? kPropCost : kOtherCost);
    stock_label_->setPosition(prop ? kPropStock : kOtherStock);
    ok_button_->setPosition(prop ? kPropOk : kOtherOk);
    // An earlier showing may have hidden the button because of a shortage.
    ok_button_->setVisible(true);
    if (prop) return;
    alter_button_->setPosition(kOtherAlter);
    alter_button_->setVisible(true);
    address_panel_->setVisible(true);
    // Restores the ordinary picture, which a showing of type kShowPhone replaces.
    alter_button_->loadTextureNormal(popup_kit::common_file("common/propexchange/btn_alter.png"));
}

void UIPropExchange::show(struct_exchange_data record) {
    prize_ = std::move(record);
    // A new number for each showing lets on_http_select_address tell a contact asked for since
    // this showing began from one asked for before it.
    ++show_serial_;
    // Forget the old contact: until the new reply arrives, contact_missing must not go by data
    // from an earlier showing.
    contact_nickname_.clear();
    contact_phone_.clear();
    contact_address_.clear();
    class_global_data* global = get_share_global_data();
    picture_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(prize_.logo)));
    name_label_->setText(prize_.name);
    desc_label_->setTextEx(prize_.desc.c_str(), kDescWidth, UILabelEx::kBreakLines);

    if (prize_.left_num >= kPlentyStock) {
        stock_label_->setText("充足");
        stock_label_->setColor(kStockPlenty);
    } else if (prize_.left_num == 0) {
        stock_label_->setText("不足");
        stock_label_->setColor(kStockNone);
    } else {
        stock_label_->setText(std::to_string(prize_.left_num) + "个");
        stock_label_->setColor(kStockSome);
    }

    // Each entry goes in front of the ones before it: descending prop id.
    std::string cost;
    // With prop 1 costing 100 and prop 2 costing 3, the text becomes the second name with x3, a
    // plus sign, then the first name with x100.
    for (const auto& [prop, count] : prize_.cost_config) {
        const std::string entry = prop_name(prop) + "x" + std::to_string(count);
        cost = cost.empty() ? entry : entry + "+" + cost;
    }
    cost_label_->setText(cost);

    // Hide the optional parts first, since an earlier showing may have left them visible; the
    // steps below turn on only what this prize needs.
    address_panel_->setVisible(false);
    phone_panel_->setVisible(false);
    alter_button_->setVisible(false);
    shortage_label_->setVisible(false);
    layout_for(prize_.show_type);
    if (prize_.show_type != kShowGameProp) request_address();
    // layout_for has just made the address panel visible for every type but game props, so the
    // phone type must be corrected after it, not before.
    if (prize_.show_type == kShowPhone) {
        address_panel_->setVisible(false);
        phone_panel_->setVisible(true);
        alter_button_->loadTextureNormal(popup_kit::common_file("common/propexchange/btn_alter_phone.png"));
    }

    int short_prop = 0;
    // A prize for which is_ticket_only holds keeps its OK button even when tickets are short,
    // because on_btn_ok then opens the lottery page. Other shortages take away both buttons and
    // name the prop that first_short_prop wrote to short_prop.
    if (!prize_.is_ticket_only() && prize_.first_short_prop(short_prop)) {
        ok_button_->setVisible(false);
        alter_button_->setVisible(false);
        shortage_label_->setText("很遗憾，" + prop_name(short_prop) + "不足，无法兑换");
        shortage_label_->setVisible(true);
    }
    setVisible(true);
}

void UIPropExchange::show(int id) {
    requested_id_ = id;
    request_data(id);
}

void UIPropExchange::request_data(int id) {
    data_call_.get(web_api::kExchangePrize, {{"{EXCHANGEID}", id}}, kDataPolicy,
                   [this](const hall_reply::web_reply& reply) { on_http_data(reply); });
}

void UIPropExchange::on_http_data(const hall_reply::web_reply& reply) {
    // A refused id hides the popup.
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        setVisible(false);
        return;
    }
    // An accepted reply without an object leaves the popup as it was, unlike a refusal, which
    // hides it.
    if (!reply.resdata.isObject()) {
        UIHinting::ShowHinting(kDataNotJson, false);
        return;
    }
    show(struct_exchange_data::read(reply.resdata));
}

void UIPropExchange::request_address() {
    // The tag carries the serial at the time of sending, to be compared when the reply comes.
    address_call_.get(web_api::kAddressQuery, {}, contact_form::contact_query_policy(),
                      [this](const hall_reply::web_reply& reply) { on_http_select_address(reply); },
                      std::to_string(show_serial_));
}

void UIPropExchange::on_http_select_address(const hall_reply::web_reply& reply) {
    const std::string nickname = decoded_text(reply.resdata, "nickname");
    const std::string phone = decoded_text(reply.resdata, "phone");
    const std::string address = decoded_text(reply.resdata, "address");
    // Only a reply to a request sent since the last show is the contact of
    // this showing.
    if (address_call_.tag() == std::to_string(show_serial_)) {
        // Take goods shown as serial 3 and then a game prop as serial 4, which sends no request:
        // the late reply still has tag 3, so the contact fields stay empty. The labels below are
        // filled all the same.
        contact_nickname_ = nickname;
        contact_phone_ = phone;
        contact_address_ = address;
    }
    receiver_label_->setText(nickname);
    phone_label_->setText(phone);
    mobile_label_->setText(phone);
    address_label_->setTextEx(address.c_str(), kAddressWidth, UILabelEx::kBreakLines);
    // The address panel shows all three texts or none, with the hint in their place; the phone
    // panel looks at the phone alone. A phone without an address therefore gives the hint on the
    // one panel and the number on the other.
    const bool complete = !nickname.empty() && !phone.empty() && !address.empty();
    receiver_label_->setVisible(complete);
    phone_label_->setVisible(complete);
    address_label_->setVisible(complete);
    address_hint_->setVisible(!complete);
    mobile_hint_->setVisible(phone.empty());
    mobile_label_->setVisible(!phone.empty());
    phone_icon_->setVisible(!phone.empty());
}

void UIPropExchange::on_update_address(engine::Ref*) { request_address(); }

// Says whether the player must still be asked for a contact. Types from kShowGoods upwards need
// the kContactRight right and all three texts, kShowPhone needs the phone only, and the rest need
// nothing. The fields are empty until the contact reply arrives, so for types that need them a
// press on OK before that counts as missing.
bool UIPropExchange::contact_missing() const {
    if (prize_.show_type >= kShowGoods) {
        return !get_share_global_data()->select_user_right(kContactRight) || contact_nickname_.empty() ||
               contact_phone_.empty() || contact_address_.empty();
    }
    if (prize_.show_type == kShowPhone) return contact_phone_.empty();
    return false;
}

// The order of the checks decides which message the player sees: stock, then props, then contact.
// Each failed check ends the press, and nothing is sent until all three pass.
void UIPropExchange::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    if (prize_.left_num <= 0) {
        UIHinting::ShowHinting("当前库存不足，请稍后再试...", false);
        return;
    }
    int short_prop = 0;
    // Unlike show, this also catches a shortage of tickets alone. A missing ticket leads to the
    // lottery page, another prop just gets a hint with its name.
    if (prize_.first_short_prop(short_prop)) {
        if (short_prop == struct_exchange_data::kPropTicket) {
            UILottery::ShowLottery(kLotterySecondHint);
        } else {
            UIHinting::ShowHinting(prop_name(short_prop) + "不足，无法兑换", false);
        }
        return;
    }
    if (contact_missing()) {
        const char* question = prize_.show_type == kShowPhone ? "我们还不知道您的手机号码，是否填写？"
                                                               : "我们还不知道您的收货地址，是否填写？";
        // Agreeing leads to on_btn_messagebox_address and the contact form. The redemption is not
        // taken up again by itself; the player has to press OK once more.
        UIMessageBox::ShowMessageBox(question, "提示", kMessageBoxOkCancel, "立即输入", "稍后再说", this,
                                     messagebox_selector(&UIPropExchange::on_btn_messagebox_address), nullptr,
                                     nullptr, 0, nullptr);
        return;
    }
    request_exchange();
}

void UIPropExchange::on_btn_alter(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    open_contact_popup();
}

void UIPropExchange::on_btn_messagebox_address(int, void*) { open_contact_popup(); }

// Opens the phone form or, for other types, the address form. Nothing comes back from the call: a
// changed contact is noticed through the kChangeAddress message.
void UIPropExchange::open_contact_popup() {
    if (prize_.show_type == kShowPhone) {
        UIAddressPhone::ShowAddressPhone();
    } else {
        UIChangeAddress::ShowChangeAddress();
    }
}

void UIPropExchange::request_exchange() {
    exchange_call_.get(web_api::kExchangeRedeem, {{"{EXCHANGEID}", prize_.id}, {"{SHOWTYPE}", prize_.show_type}},
                       kExchangePolicy, [this](const hall_reply::web_reply& reply) { on_http_exchange(reply); });
}

void UIPropExchange::on_http_exchange(const hall_reply::web_reply& reply) {
    const Json::Value& resdata = reply.resdata;
    const bool object = resdata.isObject();
    // resdata is const, so looking up an absent member gives the shared null value and adds
    // nothing. The object test comes before each look-up because JsonCpp does not allow one by
    // name on an array or a text.
    const Json::Value& share = object ? resdata[kShareMember] : Json::Value::nullSingleton();
    const std::string share_text = share.isString() ? share.asString() : std::string();
    // The award may lie under kAwardMember or be the whole of resdata; ShowAward gets whichever is
    // there, and if it returns false the share text is shown as a hint instead.
    const Json::Value& data = object && resdata.isMember(kAwardMember) ? resdata[kAwardMember] : resdata;
    if (!UIAward::ShowAward(data)) UIHinting::ShowHinting(share_text, false);
    // The redemption has changed what the player owns, so the user's data is asked for again.
    get_share_global_data()->request_user_data();
    setVisible(false);
    if (UIExchange* centre = UIExchange::Instance()) centre->SwitchItem(kCentreOrders, 0);
}
