/*
 * Builds the discount page's widgets and turns prices, times and sale states into what they show.
 * build() creates everything once, with gift buttons and cards hidden and text labels mostly
 * empty; the page then fills them through set_data(), set_status() and show_luck_bag() as data
 * arrives. Both button classes take their price text from price_text(), so gifts and cards name
 * the same currency. The widget set holds plain pointers into the node tree, and the later helpers
 * rely on a build() that returned true.
 */
#include "features/shop/discount_page.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "features/shop/UIShopGold.h"
#include "ui/kit/popup_kit.h"

namespace {

constexpr const char kBlank[] = "common/kong.png";
constexpr const char kWeekFont[] = "common/shop/discount/fnt_week_price.fnt";
constexpr const char kPropFont[] = "common/shop/propitem/fnt_price.fnt";
constexpr const char kWeekMask[] = "common/shop/discount/btn_mask.png";
constexpr const char kPropMask[] = "common/shop/discount/prop_mask.png";
constexpr const char kLeftBack[] = "common/shop/discount/img_left_bg.png";
constexpr const char kClaimable[] = "每日限领1次";
constexpr const char kClaimed[] = "今日已领取";

// Offsets inside a button or card count from its centre, hence the negative values.
const engine::Vec2 kWeekPrice(104, -45);
const engine::Vec2 kLeftPosition(-20, 7);
const engine::Vec2 kPropPrice(0, -88);
const engine::Color3B kWhite(255, 255, 255);

// Page places.
const engine::Vec2 kTitleLine(372, 460);
// Centres of the two 366-wide buttons: they cover x from 1 to 367 and from 377 to 743, inside the
// 744-wide page.
const engine::Vec2 kGiftPlaces[discount_page::kGiftButtons] = {{184, 360}, {560, 360}};
const engine::Vec2 kLuckBag(85, 142);
const engine::Vec2 kLuckHint(-38, 120);
const engine::Vec2 kLuckLine(0, -67);
const engine::Vec2 kClaimButton(0, -108);
const engine::Vec2 kSaleTitle(458, 264);
const engine::Vec2 kSaleTime(-40, 8);
const engine::Vec2 kCountdown(-40, -10);
// Centres 144 apart for cards 136 wide, which leaves gaps of 8; the last card ends at 672 + 68 =
// 740. A change to the card width needs new values here.
const float kCardXs[discount_page::kCards] = {240, 384, 528, 672};
constexpr float kCardY = 122;

constexpr float kTitleSize = 20;
constexpr float kLineSize = 18;
const engine::Color3B kTitleColour(217, 187, 144);
const engine::Color3B kLuckColour(184, 75, 15);
const engine::Color3B kSaleTimeColour(144, 68, 35);
const engine::Color3B kCountdownColour(241, 74, 15);

// The luck hint's pulse.
constexpr float kPulseScale = 1.2f;
constexpr float kRestScale = 1.0f;
// One pulse takes 0.3 s up and 0.4 s down, 0.7 s together.
constexpr float kPulseUp = 0.3f;
constexpr float kPulseDown = 0.4f;

// Returns null without touching the parent when the label cannot be made; the callers test for
// that. The parent owns the label once it is added.
engine::ui::Text* make_label(engine::Node* parent, const std::string& text, float size,
                             const engine::Color3B& colour, const engine::Vec2& position) {
    engine::ui::Text* label = engine::ui::Text::create(text, "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setPosition(position);
    parent->addChild(label);
    return label;
}

}  // namespace

// ---- UIDiscountWeek -------------------------------------------------------------------

UIDiscountWeek* UIDiscountWeek::create() { return engine::createAutoreleased<UIDiscountWeek>(); }

bool UIDiscountWeek::init() {
    if (!UIButtonEx::init()) return false;
    // Nine-slice mode lets the button take a fixed size whatever the size of its picture.
    setScale9Enabled(true);
    loadTextureNormal(popup_kit::common_file(kBlank));
    setSize(engine::Size(kWidth, kHeight));
    // No zoom while pressed.
    setPressedActionEnabled(false);
    price_label_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kWeekFont));
    mask_ = popup_kit::add_picture(this, kWeekMask, kWeekPrice);
    if (price_label_ == nullptr || mask_ == nullptr) return false;
    price_label_->setPosition(kWeekPrice);
    price_label_->setScale(kPriceScale);
    addChild(price_label_);
    // The mask lies over the price.
    mask_->setLocalZOrder(1);
    return true;
}

// Changes the mask alone; whether the button accepts taps is not decided here.
void UIDiscountWeek::set_status(int status) { mask_->setVisible(status != -1 && status != 0); }

void UIDiscountWeek::set_data(const struct_product_data& product) {
    price_label_->setString(discount_page::price_text(product.price));
}

// ---- UIDiscountProp -------------------------------------------------------------------

UIDiscountProp* UIDiscountProp::create() { return engine::createAutoreleased<UIDiscountProp>(); }

bool UIDiscountProp::init() {
    if (!UIButtonEx::init()) return false;
    setScale9Enabled(true);
    loadTextureNormal(popup_kit::common_file(kBlank));
    setSize(engine::Size(kWidth, kHeight));
    left_back_ = popup_kit::add_picture(this, kLeftBack, kLeftPosition);
    price_label_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kPropFont));
    mask_ = popup_kit::add_picture(this, kPropMask, engine::Vec2(0, 0));
    // Must precede the next step, because the number label becomes a child of left_back_.
    if (left_back_ == nullptr || price_label_ == nullptr || mask_ == nullptr) return false;
    left_label_ = make_label(left_back_, "", kLeftSize, kWhite, engine::Vec2(0, 0));
    if (left_label_ == nullptr) return false;
    price_label_->setPosition(kPropPrice);
    addChild(price_label_);
    // The price label is added after the mask and would be drawn over it without the higher z
    // order.
    mask_->setLocalZOrder(1);
    mask_->setVisible(false);
    return true;
}

// Replaces the blank picture with the pack's own and leaves the mask as it is. A left of 5 shows
// "剩余:5".
void UIDiscountProp::set_data(const struct_product_data& product, int, int left) {
    product_ = product;
    left_ = left;
    loadTextureNormal(discount_page::pack_picture(product.id));
    left_label_->setString(class_tools::string_replace_key_with_integer("剩余:{NUM}", "{NUM}", left));
    price_label_->setString(discount_page::price_text(product.price));
}

// ---- discount_page --------------------------------------------------------------------

namespace discount_page {

// On false, widgets made so far stay on the page and the rest of the set remains null, so the set
// must not be used.
bool build(engine::Node* page, widgets& w) {
    w.title_line = popup_kit::add_picture(page, "common/shop/img_line.png", kTitleLine);
    if (w.title_line == nullptr) return false;
    // A picture measures its children from its centre.
    w.title_text = make_label(w.title_line, "特惠", kTitleSize, kTitleColour, engine::Vec2(0, 0));
    // Hidden until there is a product to show; the array index matches the place, left to right.
    for (int i = 0; i < kGiftButtons; ++i) {
        UIDiscountWeek* gift = UIDiscountWeek::create();
        if (gift == nullptr) return false;
        gift->setPosition(kGiftPlaces[i]);
        gift->setVisible(false);
        page->addChild(gift);
        w.gifts[static_cast<size_t>(i)] = gift;
    }
    w.luck_bag = popup_kit::add_picture(page, "common/shop/discount/btn_luck_bag.png", kLuckBag);
    if (w.title_text == nullptr || w.luck_bag == nullptr) return false;
    w.luck_hint = popup_kit::add_picture(w.luck_bag, "common/shop/discount/img_hint.png", kLuckHint);
    w.luck_line = make_label(w.luck_bag, kClaimable, kLineSize, kLuckColour, kLuckLine);
    w.claim_button = popup_kit::add_button(w.luck_bag, "common/shop/discount/img_award_1.png", kClaimButton, true);
    if (w.luck_hint == nullptr || w.luck_line == nullptr || w.claim_button == nullptr) return false;
    // The picture shown once show_luck_bag() turns the button's bright state off.
    w.claim_button->loadTextureDisabled(popup_kit::common_file("common/shop/discount/img_award_2.png"));
    w.sale_title = popup_kit::add_picture(page, "common/shop/discount/img_discount_title.png", kSaleTitle);
    if (w.sale_title == nullptr) return false;
    // Image views ignore touches by default; the page attaches its help popup to this title.
    w.sale_title->setTouchEnabled(true);
    w.sale_time_label = make_label(w.sale_title, "", kLineSize, kSaleTimeColour, kSaleTime);
    w.countdown_label = make_label(w.sale_title, "", kLineSize, kCountdownColour, kCountdown);
    if (w.sale_time_label == nullptr || w.countdown_label == nullptr) return false;
    // Anchored at the left edge, so the start of the line stays put while the text changes its
    // width each second.
    w.sale_time_label->setAnchorPoint(engine::Vec2(0, 0.5f));
    w.countdown_label->setAnchorPoint(engine::Vec2(0, 0.5f));
    for (int i = 0; i < kCards; ++i) {
        UIDiscountProp* card = UIDiscountProp::create();
        if (card == nullptr) return false;
        card->setPosition(engine::Vec2(kCardXs[i], kCardY));
        card->setVisible(false);
        page->addChild(card);
        w.cards[static_cast<size_t>(i)] = card;
    }
    return true;
}

std::string price_text(int price) {
    // Asked on every call, but a label keeps its text until set again. At ten ingots a yuan, a
    // price of 6 gives "60元宝" with the module on and "6元" with it off.
    if (get_share_global_data()->have_module2(UIShopGold::kPayByIngotModule)) {
        return class_tools::string_replace_key_with_integer("{P}元宝", "{P}", price * UIShopGold::kIngotsPerYuan);
    }
    return class_tools::string_replace_key_with_integer("{P}元", "{P}", price);
}

std::string clock_text(uint32_t unix_time) {
    const std::time_t t = static_cast<std::time_t>(unix_time);
    std::tm tm{};
    // A time that cannot be converted gives a fixed text instead of reading an unfilled tm.
    if (localtime_r(&t, &tm) == nullptr) return "00:00";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    return text;
}

// Dates are not shown, so a sale running past midnight reads like "22:00-02:00".
std::string window_text(uint32_t start, uint32_t end) { return clock_text(start) + "-" + clock_text(end); }

// 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds, shown as 01, 02 and 05. Hours are
// not split into days: 90000 seconds show 25 hours. The page's countdown passes no negative value,
// as it stops once its old count is 0.
std::string countdown_text(int64_t seconds, bool before_start) {
    const int64_t hours = seconds / kSecondsPerHour;
    const int64_t minutes = (seconds % kSecondsPerHour) / kSecondsPerMinute;
    const int64_t rest = seconds % kSecondsPerMinute;
    // The fixed text takes 37 bytes in UTF-8, which leaves ample room for the three numbers.
    char text[128];
    std::snprintf(text, sizeof text,
                  before_start ? "距离活动开始还有:%02" PRId64 "小时%02" PRId64 "分%02" PRId64 "秒"
                               : "距离活动结束还有:%02" PRId64 "小时%02" PRId64 "分%02" PRId64 "秒",
                  hours, minutes, rest);
    return text;
}

std::string pack_picture(const std::string& id) {
    return popup_kit::common_file(class_tools::string_replace_key("common/shop/discount/prop_{ID}.png", "{ID}", id));
}

void show_luck_bag(widgets& w, bool claimable) {
    // This may run again while the hint is pulsing. Without the stop a second endless pulse would
    // join the first, and without the scale reset the hint could freeze part-way, say at 1.1.
    w.luck_hint->stopAllActions();
    w.luck_hint->setScale(kRestScale);
    if (claimable) {
        // Two pulses make a round of 1.4 s; the closing delay of 0 adds no pause.
        w.luck_hint->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::ScaleTo::create(kPulseUp, kPulseScale), engine::ScaleTo::create(kPulseDown, kRestScale),
             engine::ScaleTo::create(kPulseUp, kPulseScale), engine::ScaleTo::create(kPulseDown, kRestScale),
             engine::DelayTime::create(0)})));
        w.luck_line->setString(kClaimable);
    } else {
        w.luck_line->setString(kClaimed);
    }
    // Both calls are needed: the bright state only picks the picture, while the touch state
    // decides whether a tap can send a claim.
    w.claim_button->setBright(claimable);
    w.claim_button->setTouchEnabled(claimable);
}

}  // namespace discount_page
