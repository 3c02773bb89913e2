/*
 * Lets the player pick a variant and an option of one game and sends the pair as a single packed
 * number. setFriendSiteData stores the entry and layout fills the buttons; from there each choice
 * cascades, layout choosing the first variant and choose_variant the first option. The button tags
 * carry the ids, kind_ and option_ hold the current choice, and on_btn_ok looks both up again
 * before it compares the price and sends. The answer arrives in on_auxi_result, which posts the
 * command to enter the new room.
 */
#include "features/social/UIFriendSiteRulePanel.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/log.h"
#include "engine/value.h"
#include "features/shop/UIShop.h"
#include "net/class_game_auxi.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kTypeCaption = "common/friendsite/create/label_type.png";
const char* const kCountCaption = "common/friendsite/create/label_count.png";
const char* const kDescCaption = "common/friendsite/create/label_desc.png";
const char* const kChoicePicture = "common/transparent.png";
const char* const kCheckPicture = "common/friendsite/create/check.png";
const char* const kNoCheckPicture = "common/friendsite/create/nocheck.png";
const char* const kDescBackPicture = "common/friendsite/create/desc_bg.png";
const char* const kOkPicture = "common/friendsite/create/btn_ok.png";
const char* const kTaskMessage = "MSG_DO_TASK";

const engine::Vec2 kTypeCaptionAt(110, 460);
const engine::Vec2 kCountCaptionAt(110, 390);
const engine::Vec2 kDescCaptionAt(110, 270);
// One position for each button, indexed by the loops in init: raising kVariantButtons or
// kOptionButtons needs further entries here.
const engine::Vec2 kVariantAt[] = {{155, 460}, {435, 460}};
const engine::Vec2 kOptionAt[] = {{155, 390}, {435, 390}, {155, 330}, {435, 330}};
const engine::Size kVariantSize(150, 40);
const engine::Size kOptionSize(200, 50);
const engine::Vec2 kLabelInButton(45, 0);
const engine::Vec2 kDescBackAt(405, 225);
// Top left corner of the description, as its anchor is (0, 1). With a height of 110 the box runs
// from 55 down to -55, centred on the background's middle.
const engine::Vec2 kDescAt(-240, 55);
const engine::Size kDescSize(464, 110);
const engine::Vec2 kOkAt(367, 85);
const engine::Color3B kChoiceColour(123, 56, 38);
const engine::Color3B kDescColour(163, 113, 99);

constexpr int kGameFactor = 100;
constexpr int kKindFactor = 10;
constexpr int kBoxOkCancel = 1;
const char* const kTextGold = "金币";
const char* const kTextIngot = "元宝";
const char* const kTextUnknownProp = "未知道具";
const char* const kTextShortAsk = "不足，无法创建好友房，是否需要购买？";
const char* const kTextShort = "不足，无法创建好友房";
const char* const kTextTitle = "提示";
const char* const kTextBuy = "立即购买";
const char* const kTextLater = "稍后再说";

// Guards the packed request value. For game 12, kind 3, an option 10 would give 1200 + 30 + 10 =
// 1240, which reads as kind 4, option 0.
bool single_digit(int value) {
    return value >= UIFriendSiteRulePanel::kLowestDigit && value <= UIFriendSiteRulePanel::kHighestDigit;
}

// A choice button: the transparent nine-patch with its mark and label.
UIButtonEx* add_choice(engine::Node* parent, const engine::Vec2& at, const engine::Size& size,
                       engine::ui::ImageView*& mark, engine::ui::Text*& label) {
    auto* button = UIButtonEx::create();
    if (button == nullptr) return nullptr;
    button->loadTextureNormal(popup_kit::common_file(kChoicePicture));
    button->setScale9Enabled(true);
    button->setSize(size);
    // Anchored at the left middle, so the positions in kVariantAt and kOptionAt are left edges and
    // buttons of different widths line up in columns.
    button->setAnchorPoint(engine::Vec2(0, 0.5f));
    button->setPressedActionEnabled(false);
    button->setTouchEnabled(true);
    button->setPosition(at);
    parent->addChild(button);
    // Child widgets are placed from the button's anchor point (its left middle).
    mark = popup_kit::add_picture(button, kNoCheckPicture, engine::Vec2(0, 0));
    label = popup_kit::add_label(button, "", UIFriendSiteRulePanel::kLabelSize, kLabelInButton);
    if (mark == nullptr || label == nullptr) return nullptr;
    mark->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Mark and label take no touches, so a tap on either still belongs to the button below them.
    mark->setTouchEnabled(false);
    label->setColor(kChoiceColour);
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setTouchEnabled(false);
    return button;
}
}  // namespace

UIFriendSiteRulePanel* UIFriendSiteRulePanel::create() {
    auto* panel = engine::createAutoreleased<UIFriendSiteRulePanel>();
    if (panel == nullptr) return nullptr;
    return panel;
}

bool UIFriendSiteRulePanel::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0));
    if (popup_kit::add_picture(this, kTypeCaption, kTypeCaptionAt) == nullptr ||
        popup_kit::add_picture(this, kCountCaption, kCountCaptionAt) == nullptr ||
        popup_kit::add_picture(this, kDescCaption, kDescCaptionAt) == nullptr) {
        return false;
    }
    // Each button, mark and label share one index; choose_variant and choose_option rely on this
    // to tick the mark that belongs to the tapped button.
    for (int i = 0; i < kVariantButtons; ++i) {
        variants_[i] = add_choice(this, kVariantAt[i], kVariantSize, variant_marks_[i], variant_labels_[i]);
        if (variants_[i] == nullptr) return false;
        variants_[i]->addTouchEventListener(this, &UIFriendSiteRulePanel::on_btn_type);
    }
    for (int i = 0; i < kOptionButtons; ++i) {
        options_[i] = add_choice(this, kOptionAt[i], kOptionSize, option_marks_[i], option_labels_[i]);
        if (options_[i] == nullptr) return false;
        options_[i]->addTouchEventListener(this, &UIFriendSiteRulePanel::on_btn_count);
    }
    engine::ui::ImageView* desc_back = popup_kit::add_picture(this, kDescBackPicture, kDescBackAt);
    if (desc_back == nullptr) return false;
    desc_ = popup_kit::add_label(desc_back, "", kLabelSize, kDescAt);
    if (desc_ == nullptr) return false;
    desc_->setColor(kDescColour);
    // Turns off sizing by content, so the text is laid out inside the fixed 464 by 110 box instead
    // of stretching with its length.
    desc_->ignoreContentAdaptWithSize(false);
    desc_->setSize(kDescSize);
    desc_->setTextAreaSize(kDescSize);
    desc_->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
    desc_->setTextVerticalAlignment(engine::TextVAlignment::TOP);
    desc_->setAnchorPoint(engine::Vec2(0, 1));
    ok_ = popup_kit::add_button(this, kOkPicture, kOkAt, true);
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIFriendSiteRulePanel::on_btn_ok);
    return true;
}

// Resets the choice but touches no widget: the buttons go on showing the previous game until
// layout is called, so call layout straight after.
void UIFriendSiteRulePanel::setFriendSiteData(const struct_friendsite& site) {
    site_ = site;
    has_game_ = true;
    kind_ = 0;
    option_ = 0;
}

void UIFriendSiteRulePanel::tick(engine::ui::ImageView* mark, bool ticked) {
    mark->loadTexture(popup_kit::common_file(ticked ? kCheckPicture : kNoCheckPicture));
}

// Fills the buttons in the order of the entry's items and then chooses the first. With kinds 1, 3
// and 5 the buttons show 1 and 3, and the loop stops at 5.
void UIFriendSiteRulePanel::layout() {
    for (UIButtonEx* button : variants_) button->setVisible(false);
    // Counts filled buttons, not entries seen, so a skipped kind leaves no gap: kinds 2, 12 and 14
    // fill just the first button.
    size_t shown = 0;
    for (const auto& [kind, variant] : site_.items) {
        if (shown >= variants_.size()) break;
        if (!single_digit(kind)) {
            engine::log("friend rooms: game %d offers no variant of kind %d (not a single digit)", site_.id, kind);
            continue;
        }
        variants_[shown]->setVisible(true);
        variants_[shown]->setTag(kind);
        variant_labels_[shown]->setText(variant.name);
        ++shown;
    }
    // Runs even if no variant was shown. The hidden first button then keeps whatever tag it had,
    // which is why on_btn_ok tests its visibility first.
    choose_variant(variants_[0]);
}

// Makes the button's tag the current kind, moves the tick to it and refills the description and
// the options. Earlier option choices are dropped, since option ids belong to one variant.
void UIFriendSiteRulePanel::choose_variant(UIButtonEx* button) {
    kind_ = button->getTag();
    for (int i = 0; i < kVariantButtons; ++i) tick(variant_marks_[i], variants_[i] == button);
    // Stands in when the kind is not in the entry: its empty item list leaves every option hidden.
    // It is static so that the reference below stays valid.
    static const struct_friendsite_item kNoVariant;
    auto found = site_.items.find(kind_);
    const struct_friendsite_item& variant = found != site_.items.end() ? found->second : kNoVariant;
    desc_->setText(variant.desc);
    for (UIButtonEx* option : options_) option->setVisible(false);
    size_t shown = 0;
    for (const auto& [id, option] : variant.items) {
        if (shown >= options_.size()) break;
        if (!single_digit(id)) {
            engine::log("friend rooms: game %d kind %d offers no option %d (not a single digit)", site_.id, kind_, id);
            continue;
        }
        options_[shown]->setVisible(true);
        options_[shown]->setTag(id);
        option_labels_[shown]->setText(option.desc);
        ++shown;
    }
    // With no option to show, this still ticks the hidden first button and takes its old tag;
    // on_btn_ok refuses such a choice.
    choose_option(options_[0]);
}

void UIFriendSiteRulePanel::choose_option(UIButtonEx* button) {
    option_ = button->getTag();
    for (int i = 0; i < kOptionButtons; ++i) tick(option_marks_[i], options_[i] == button);
}

void UIFriendSiteRulePanel::on_btn_type(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<UIButtonEx*>(sender);
    if (button != nullptr) choose_variant(button);
}

void UIFriendSiteRulePanel::on_btn_count(engine::Ref* sender, TouchType type) {
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<UIButtonEx*>(sender);
    if (button != nullptr) choose_option(button);
}

// Gold and ingots have fixed names and are tested first; other ids are looked up in the global
// data, with a general name for an id it does not know.
std::string UIFriendSiteRulePanel::prop_name(int prop) {
    if (prop == kPropIngot) return kTextIngot;
    if (prop == kPropGold) return kTextGold;
    struct_prop_describe describe;
    if (get_share_global_data()->get_prop_describe_by_id(static_cast<uint32_t>(prop), describe)) return describe.name;
    return kTextUnknownProp;
}

// A prop that is not active counts as 0, whatever amount is recorded for it. The 64-bit result is
// compared with the price as it is, without narrowing.
int64_t UIFriendSiteRulePanel::held(int prop) {
    const class_global_data* global = get_share_global_data();
    const auto id = static_cast<uint32_t>(prop);
    if (global->get_group_prop_state_by_id(id) != class_global_data::kPropActive) return 0;
    return global->get_group_prop_value_by_id(id);
}

// Checks the choice, then the price, and only then sends. Each early return comes before the
// loading cover is raised, so none of them can leave it up.
void UIFriendSiteRulePanel::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Only a shown choice is sent: a hidden button's tag names nothing.
    if (!has_game_ || !variants_[0]->isVisible()) return;
    auto variant = site_.items.find(kind_);
    if (variant == site_.items.end() || !single_digit(kind_)) return;
    auto option = variant->second.items.find(option_);
    if (option == variant->second.items.end() || !single_digit(option_) || !options_[0]->isVisible()) return;
    const struct_friendsite_create_item& price = option->second;
    // Holding exactly the price is enough: with a price of 50, 50 goes through and 49 is short.
    // This only decides whether to send; nothing is deducted here.
    if (held(price.prop) < static_cast<int64_t>(price.count)) {
        const std::string name = prop_name(price.prop);
        // The purchase question appears only where the shop module is present; otherwise a plain
        // hint names the missing prop. price.prop travels with the box so that on_btn_shop_ok can
        // pick the matching shop tab.
        if (get_share_global_data()->have_module(feature_bits::kModuleShop)) {
            UIMessageBox::ShowMessageBox(name + kTextShortAsk, kTextTitle, kBoxOkCancel, kTextBuy, kTextLater, this,
                                         messagebox_selector(&UIFriendSiteRulePanel::on_btn_shop_ok), this,
                                         messagebox_selector(&UIFriendSiteRulePanel::on_btn_shop_cancel), price.prop,
                                         nullptr);
        } else {
            UIHinting::ShowHinting(name + kTextShort, false);
        }
        return;
    }
    UILoading::ShowLoading(true, "", true);
    // Game 12, kind 3, option 4 is sent as 1200 + 30 + 4 = 1234.
    get_share_game_auxi()->action(kKindCreate, site_.id * kGameFactor + kind_ * kKindFactor + option_, "", this);
}

// Opens the shop on the tab for the prop that was short; ids other than gold and ingots go to the
// general prop tab.
void UIFriendSiteRulePanel::on_btn_shop_ok(int prop, void*) {
    UIShop* shop = UIShop::ShowShop();
    if (shop == nullptr) return;
    if (prop == kPropGold) {
        shop->SwitchItem(UIShop::kTagGold);
    } else if (prop == kPropIngot) {
        shop->SwitchItem(UIShop::kTagIngot);
    } else {
        shop->SwitchItem(UIShop::kTagProp);
    }
}

// Declining needs no work: nothing was sent and the choice on the panel stays as it was.
void UIFriendSiteRulePanel::on_btn_shop_cancel(int, void*) {}

// Lowers the loading cover first, before any return, so that an error or an unreadable reply does
// not leave the panel covered.
void UIFriendSiteRulePanel::on_auxi_result(int kind, int code, std::string text) {
    UILoading::ShowLoading(false, "", true);
    if (kind != kKindCreate) return;
    if (code != class_game_auxi::kCodeSuccess) {
        UIHinting::ShowHinting(text, false);
        return;
    }
    // Requested before the reply is parsed, so the player's data is refreshed after every
    // successful creation, even if the reply cannot be read and no room is entered.
    get_share_global_data()->request_user_data();
    Json::Value reply;
    if (!parse_json_text(text, reply) || !reply.isObject()) return;
    // A reply with gameid 12, roomid 7 and code 3456 becomes "enter_friendsite:12|7|3456".
    const std::string command = "enter_friendsite:" + std::to_string(hall_json::read_int(reply, "gameid")) + "|" +
                                std::to_string(hall_json::read_int(reply, "roomid")) + "|" +
                                std::to_string(hall_json::read_int(reply, "code"));
    get_share_game_observer()->post(kTaskMessage, engine::String::create(command));
}
