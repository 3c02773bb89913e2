/*
 * Draws one match as a tab button and switches its look between bright and chosen. init creates
 * the labels empty, set_data fills them from a match that the tab keeps as its own copy, and
 * setBright changes the title font and text colours along with the button picture. set_data leaves
 * the bright state alone, so whoever reuses a tab has to set that as well.
 */
#include "features/contest/UIMatchTab.h"

#include <cstdint>
#include <ctime>

#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
using engine::Vec2;

const char* const kTabPicture = "common/match/btn_tab_1.png";
const char* const kChosenPicture = "common/match/btn_tab_2.png";
const char* const kBrightFont = "common/match/fnt_name_1.fnt";
const char* const kChosenFont = "common/match/fnt_name_2.fnt";
const engine::Color3B kBrightColour(130, 65, 8);
const engine::Color3B kChosenColour(160, 82, 33);
const Vec2 kStatusPlace(-74, 32);
const Vec2 kGoldIconPlace(-68, 8);
const Vec2 kGoldPlace(-68, -20);
const Vec2 kTitlePlace(22, 22);
const Vec2 kTimePlace(22, -5);
const Vec2 kRangePlace(22, -27);
constexpr float kTimeSize = 20;
constexpr float kRangeSize = 18;
constexpr int kStatusRunning = 1;
constexpr int kStatusEnded = 2;
constexpr int kTwoDigitsFrom = 10;

// "0{HOUR}:0{MIN}" with a two-digit value replacing the 0 as well.
std::string clock_text(int when) {
    // The time is read as an unsigned 32-bit number, so a value that has gone negative by passing
    // 2147483647 still counts as a later time where time_t is wider. A failed conversion leaves
    // all fields zero and gives "00:00".
    const std::time_t t = static_cast<std::time_t>(static_cast<uint32_t>(when));
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) local = std::tm{};
    std::string text = "0{HOUR}:0{MIN}";
    // The leading 0 of the pattern is kept or swallowed by the choice of key: hour 9 replaces
    // "{HOUR}" and gives "09", while hour 14 replaces "0{HOUR}" and gives "14". Minutes work the
    // same way.
    text = class_tools::string_replace_key_with_integer(text, local.tm_hour >= kTwoDigitsFrom ? "0{HOUR}" : "{HOUR}",
                                                        local.tm_hour);
    text = class_tools::string_replace_key_with_integer(text, local.tm_min >= kTwoDigitsFrom ? "0{MIN}" : "{MIN}",
                                                        local.tm_min);
    return text;
}
}  // namespace

UIMatchTab* UIMatchTab::create() {
    auto* tab = engine::createAutoreleased<UIMatchTab>();
    if (tab == nullptr) return nullptr;
    return tab;
}

bool UIMatchTab::init() {
    if (!engine::ui::Button::init()) return false;
    const std::string tab = popup_kit::common_file(kTabPicture);
    // The pressed picture equals the normal one, so a press does not change the tab's picture; the
    // chosen picture sits in the disabled slot, which setBright(false) shows.
    loadTextures(tab, tab, popup_kit::common_file(kChosenPicture));
    // The tab is a button: its child widgets stand from its centre.
    status_ = engine::ui::ImageView::create();
    gold_icon_ = popup_kit::add_picture(this, "common/match/img_gold.png", kGoldIconPlace);
    gold_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/match/fnt_award.fnt"));
    title_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kBrightFont));
    time_ = engine::ui::Text::create("", "", kTimeSize);
    range_ = engine::ui::Text::create("", "", kRangeSize);
    if (status_ == nullptr || gold_icon_ == nullptr || gold_ == nullptr || title_ == nullptr || time_ == nullptr ||
        range_ == nullptr) {
        return false;
    }
    status_->setPosition(kStatusPlace);
    status_->setVisible(false);
    addChild(status_);
    gold_->setPosition(kGoldPlace);
    addChild(gold_);
    title_->setPosition(kTitlePlace);
    addChild(title_);
    time_->setPosition(kTimePlace);
    addChild(time_);
    range_->setPosition(kRangePlace);
    addChild(range_);
    setBright(true);
    return true;
}

void UIMatchTab::setBright(bool bright) {
    engine::ui::Button::setBright(bright);
    // Before init has made the labels there is nothing to recolour. Testing title_ is enough for
    // time_ and range_ too, because init fails unless all of them exist.
    if (title_ == nullptr) return;
    title_->setFntFile(popup_kit::common_file(bright ? kBrightFont : kChosenFont));
    time_->setColor(bright ? kBrightColour : kChosenColour);
    range_->setColor(bright ? kBrightColour : kChosenColour);
}

std::string UIMatchTab::gold_text(int gold) {
    // The switch to 万 comes at 100000, not at 10000, and the division drops the rest: 99999 stays
    // "99999", 100000 becomes "10万" and 123456 becomes "12万".
    if (gold < kTenThousandFrom) return class_tools::string_replace_key_with_integer("{GOLD}", "{GOLD}", gold);
    return class_tools::string_replace_key_with_integer("{GOLD}万", "{GOLD}", gold / kTenThousand);
}

std::string UIMatchTab::time_text(int start_time, int end_time) {
    std::string text = "{TIME1}-{TIME2}";
    text = class_tools::string_replace_key(text, "{TIME1}", clock_text(start_time));
    return class_tools::string_replace_key(text, "{TIME2}", clock_text(end_time));
}

void UIMatchTab::set_data(struct_match_data match) {
    match_ = std::move(match);
    // Tabs are reused, so the mark of an earlier match must go first; a status other than running
    // or ended then shows no mark.
    status_->setVisible(false);
    if (match_.status == kStatusEnded) {
        status_->loadTexture(popup_kit::common_file("common/match/item_status_end.png"));
        status_->setVisible(true);
    } else if (match_.status == kStatusRunning) {
        status_->loadTexture(popup_kit::common_file("common/match/item_status.png"));
        status_->setVisible(true);
    }
    gold_->setString(gold_text(match_.max_gold));
    title_->setString(match_.describe);
    time_->setString(time_text(match_.start_time, match_.end_time));
    range_->setString(class_tools::string_replace_key_with_integer("前{RANGE}名有奖", "{RANGE}", match_.max_range));
}
