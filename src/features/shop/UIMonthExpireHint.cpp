/*
 * Shows how long the right held in status_id still runs and rebuilds its content from the global
 * data at each refresh. Both show and the own-data message end in on_update_user_data, which takes
 * the time left against the server clock and centres the line again. The subscription starts in
 * the constructor and the refresh does not look at visibility, so a hidden popup is refreshed too.
 * The buy button reads the right's description afresh at the tap and keeps nothing from the last
 * refresh.
 */
#include "features/shop/UIMonthExpireHint.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"

namespace {

UIMonthExpireHint* g_instance = nullptr;

constexpr const char kFolder[] = "common/monthexpirehint/";
constexpr float kTimeFontSize = 26;
constexpr float kTimeMaxWidth = 600;
constexpr float kTimeLineHeight = 32;
constexpr float kNameFontSize = 28;
const engine::Color3B kNameColour(148, 76, 28);
// A right sold through the product in its description's props.
constexpr int32_t kSoldThroughProduct = 2;

class_global_data* g() { return get_share_global_data(); }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

}  // namespace

UIMonthExpireHint::UIMonthExpireHint() {
    g_instance = this;
    listening_.listen("MSG_UPDATE_SELF_DATA", &UIMonthExpireHint::on_update_user_data);
}

UIMonthExpireHint::~UIMonthExpireHint() {
    if (g_instance == this) g_instance = nullptr;
}

UIMonthExpireHint* UIMonthExpireHint::create() {
    auto* popup = engine::createAutoreleased<UIMonthExpireHint>();
    if (popup == nullptr) return nullptr;
    return popup;
}

bool UIMonthExpireHint::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(folder + "back.png"));
    // The inherited close button gives way to close_button, which has its own picture and handler.
    get_close()->setVisible(false);
    close_button = popup_kit::add_button(this, folder + "btn_close.png", engine::Vec2(250, 158), true);
    time_text = UIRichText::create("", kTimeFontSize, engine::Color3B(255, 255, 255), kTimeMaxWidth, kTimeLineHeight);
    picture = popup_kit::add_picture(this, "common/transparent.png", engine::Vec2(0, -20));
    name_label = popup_kit::add_label(this, "", kNameFontSize, engine::Vec2(0, -80));
    buy_button = popup_kit::add_button(this, folder + "btn_buy.png", engine::Vec2(0, -170), true);
    if (close_button == nullptr || time_text == nullptr || picture == nullptr || name_label == nullptr ||
        buy_button == nullptr) {
        return false;
    }
    time_text->setPosition(engine::Vec2(0, kTimeY));
    addChild(time_text);
    name_label->setColor(kNameColour);
    close_button->addTouchEventListener(this, &UIMonthExpireHint::on_btn_close);
    buy_button->addTouchEventListener(this, &UIMonthExpireHint::on_btn_buy);
    return true;
}

bool UIMonthExpireHint::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// A hidden popup returns true and changes nothing; a visible one hides itself and returns false.
bool UIMonthExpireHint::on_key_back_clicked() {
    if (!isVisible()) return true;
    setVisible(false);
    return false;
}

UIMonthExpireHint* UIMonthExpireHint::Instance() { return UIBaseView::single_instance(g_instance); }

void UIMonthExpireHint::ShowMonthExpireHint(int right) {
    UIMonthExpireHint* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(right);
}

void UIMonthExpireHint::show(int id) {
    setVisible(true);
    // Set before the refresh, which takes the id from this field and has no parameter for it.
    status_id = id;
    on_update_user_data();
}

// Integer division drops the rest at each step, and both limits belong to the smaller unit: 59
// seconds read as 0 minutes, 3600 as 60 minutes, 3601 as 1 hour, 86400 as 24 hours, and 90000 as 1
// day 1 hour.
std::string UIMonthExpireHint::remaining_text(int64_t seconds) {
    if (seconds <= kHour) return std::to_string(seconds / 60) + "分";
    if (seconds <= kDay) return std::to_string(seconds / kHour) + "小时";
    return std::to_string(seconds / kDay) + "天" + std::to_string((seconds % kDay) / kHour) + "小时";
}

void UIMonthExpireHint::on_update_user_data(engine::Ref*) {
    const uint32_t id = static_cast<uint32_t>(status_id);
    struct_status_describe describe;
    const bool described = g()->get_status_describe_by_id(id, describe);
    picture->loadTexture(g()->get_status_filename_by_id(id));
    struct_prop_info entry;
    // Without an entry for the right there is no end time to count from, so the time line and the
    // name keep their last content. The picture has already been changed by then.
    if (g()->get_group_prop_data_by_id(id, entry) == 0) return;
    // A right past its end is clamped to 0 seconds and reads as 0 minutes, never as a negative
    // time.
    time_line = "剩余时间 <color value=0xfff8dd47>" + remaining_text(std::max<int64_t>(0, entry.end_time - g()->get_server_time()));
    time_text->setText(time_line.c_str());
    // The width changes with the text, so the line is centred again at each refresh: a width of
    // 240 starts at -120.
    time_text->setPosition(engine::Vec2(-time_text->getSize().width / 2, kTimeY));
    if (described) name_label->setString(describe.name);
}

void UIMonthExpireHint::on_btn_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    setVisible(false);
}

void UIMonthExpireHint::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    struct_status_describe describe;
    // The shop command is the fallback. It stays when the description is not found, when the right
    // is not sold through a product, or when its props are empty, which also guards front() below.
    // A first prop of 205 would give "buy:205".
    std::string command = "open:3";
    if (g()->get_status_describe_by_id(static_cast<uint32_t>(status_id), describe) &&
        describe.prop_use == kSoldThroughProduct && !describe.props.empty()) {
        command = "buy:" + std::to_string(describe.props.front());
    }
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(command));
}
