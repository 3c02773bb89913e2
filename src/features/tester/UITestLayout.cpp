/*
 * Shows a label and three buttons that put the own nickname through its conversions. The first
 * button writes the converted name to the label, the second writes JSON text that holds the name
 * twice, and the third parses such text and leaves the label alone. All three read the user data
 * at the moment of the tap, the last two through nickname_json(). The close button only hides the
 * popup, and g_test_layout is cleared when the popup is destroyed.
 */
#include "features/tester/UITestLayout.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

UITestLayout* g_test_layout = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const engine::Color3B kTextColour(90, 78, 67);
const char* const kStartText = "6785678";
const char* const kButtonPicture = "common/bank/btn_buy.png";
// The third button's label stands on the button's upper edge, its foot this
// far above the button's centre: the button picture is the bank hint's, whose
// caption fills the picture's middle, and a label there would smear with it.
constexpr float kButtonLabelGap = 4;

// The own nickname inside JSON: "account" converted, "nickname" as stored.
std::string nickname_json() {
    const std::string nickname = get_share_global_data()->self_user_data.nickname;
    Json::Value root(Json::objectValue);
    // An ASCII name reads the same in both members: "abc" is written as account "abc" and nickname
    // "abc". Other names differ in their bytes.
    root["account"] = class_tools::gbk2utf(nickname, true);
    root["nickname"] = nickname;
    return Json::StyledWriter().write(root);
}

}  // namespace

UITestLayout::~UITestLayout() {
    if (g_test_layout == this) g_test_layout = nullptr;
}

bool UITestLayout::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/popups/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    // The base popup's close button is hidden, not removed; the button added next does its work
    // with this popup's own picture and handler.
    get_close()->setVisible(false);
    UIButtonEx* close = popup_kit::add_button(this, "common/bank/btn_hint_close.png", {270, 165}, true);
    test1_ = popup_kit::add_button(this, kButtonPicture, {-200, -160}, true);
    test2_ = popup_kit::add_button(this, kButtonPicture, {0, -160}, true);
    test3_ = popup_kit::add_button(this, kButtonPicture, {200, -160}, true);
    // Has to come before the lines below, which use all four buttons unchecked.
    if (close == nullptr || test1_ == nullptr || test2_ == nullptr || test3_ == nullptr) return false;
    test3_->loadTexturePressed(popup_kit::common_file(kButtonPicture));
    test3_->loadTextureDisabled(popup_kit::common_file(kButtonPicture));
    close->addTouchEventListener(this, &UITestLayout::on_btn_close);
    test1_->addTouchEventListener(this, &UITestLayout::on_btn_test1);
    test2_->addTouchEventListener(this, &UITestLayout::on_btn_test2);
    test3_->addTouchEventListener(this, &UITestLayout::on_btn_test3);
    button_label_ = popup_kit::add_label(test3_, kStartText, kFontSize, {0, 0});
    label_ = popup_kit::add_label(this, kStartText, kFontSize, {0, 0});
    if (button_label_ == nullptr || label_ == nullptr) return false;
    // Half the button, the gap and half the label add up to the label's centre. With a button 60
    // high and a text 30 high that is 30 + 4 + 15 = 49, so the label's foot is at 34, 4 above the
    // button's upper edge at 30. Worked out once, for kStartText; the handlers change only label_.
    button_label_->setPosition(engine::Vec2(
        0, test3_->getSize().height / 2 + kButtonLabelGap + button_label_->getContentSize().height / 2));
    button_label_->setColor(kTextColour);
    label_->setColor(kTextColour);
    return true;
}

void UITestLayout::ShowTestLayout() {
    UITestLayout* popup = UIBaseView::single_instance(g_test_layout);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

UITestLayout* UITestLayout::current() {
    // A popup that exists but does not hang under the main layer counts as none.
    return g_test_layout != nullptr && UIBaseView::is_under_main(g_test_layout) ? g_test_layout : nullptr;
}

void UITestLayout::show() { setVisible(true); }

// Counts from 1, so 0 and 4 both give null.
UIButtonEx* UITestLayout::get_test(int index) const {
    switch (index) {
    case 1: return test1_;
    case 2: return test2_;
    case 3: return test3_;
    default: return nullptr;
    }
}

void UITestLayout::on_btn_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The node stays where it is, and label_ keeps its last text for the next time the popup is
    // shown.
    setVisible(false);
}

void UITestLayout::on_btn_test1(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    label_->setString(class_tools::gbk2utf(get_share_global_data()->self_user_data.nickname, true));
}

void UITestLayout::on_btn_test2(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    label_->setString(class_tools::gbk2utf(nickname_json(), true));
}

void UITestLayout::on_btn_test3(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Written and read back; nothing is shown or kept.
    Json::Value root;
    Json::Reader reader;
    // The object check guards the lookups below, because jsoncpp does not allow a string key on an
    // array or a plain value. A missing key gives a null member, which fails isString() and ends
    // as an empty string.
    if (!reader.parse(nickname_json(), root) || !root.isObject()) return;
    const Json::Value& account = root["account"];
    const Json::Value& nickname = root["nickname"];
    (void)(account.isString() ? account.asString() : std::string());
    (void)(nickname.isString() ? nickname.asString() : std::string());
}
