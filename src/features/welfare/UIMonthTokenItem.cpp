/*
 * Draws the cells that show month-token awards: level columns and the smaller award-box cells. For
 * a column, init() builds the child nodes, set_module() picks the pictures and layout of its row,
 * and set_item_data() stores a record, applies its state through set_type() and fills in the icon
 * and count. Both cell classes take names and pictures from the month_token_text helpers, which
 * ask the global data for a status item or a prop. init() must have succeeded before the setters
 * run, as they use the children unchecked.
 */
#include "features/welfare/UIMonthTokenItem.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
constexpr int kStatusNone = 0;
constexpr int kStatusClaimed = 1;
constexpr int kStatusClaimable = 2;
constexpr int kStatusNotReached = 3;
constexpr int kPropGold = 1;
constexpr int kPropIngot = 2;
constexpr int kTenThousand = 10000;
constexpr int kLargeCount = 100000;
constexpr float kCountSize = 21;
constexpr float kCountSmallSize = 18;
constexpr float kCountWideLimit = 111;
constexpr float kIconScale = 0.5f;
const engine::Color3B kWhite(255, 255, 255);

// Module 2 turns "item_bg_{MODULE}.png" into "item_bg_2.png" before the common path is resolved.
std::string with_module(const char* pattern, int module) {
    return popup_kit::common_file(class_tools::string_replace_key_with_integer(pattern, "{MODULE}", module));
}
std::string number(int value) { return std::to_string(value); }
}  // namespace

namespace month_token_text {

// The flag selects which lookup gets the id, so it must match the kind of award or the wrong
// picture is asked for.
std::string award_picture(int id, bool is_status) {
    class_global_data* global = get_share_global_data();
    const auto prop = static_cast<uint32_t>(id);
    return is_status ? global->get_status_filename_by_id(prop) : global->get_prop_filename_by_id(prop);
}

// A failed lookup gives an empty string, which UITokenProp::set_prop_data() uses as its test for
// an unknown status item.
std::string award_name(int id, bool is_status) {
    class_global_data* global = get_share_global_data();
    const auto prop = static_cast<uint32_t>(id);
    if (is_status) {
        struct_status_describe describe;
        return global->get_status_describe_by_id(prop, describe) ? describe.name : std::string();
    }
    struct_prop_describe describe;
    return global->get_prop_describe_by_id(prop, describe) ? describe.name : std::string();
}

}  // namespace month_token_text

// ---- Level column ----------------------------------------------------------------

UIMonthTokenItem* UIMonthTokenItem::create() { return engine::createAutoreleased<UIMonthTokenItem>(); }

bool UIMonthTokenItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/monthtoken/item_bg_0.png"));
    level_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/monthtoken/fnt_level_1.fnt"));
    frame_ = engine::ui::ImageView::create();
    icon_ = engine::ui::ImageView::create();
    marker_ = engine::ui::ImageView::create();
    count_ = engine::ui::Text::create("", "", kCountSize);
    shade_ = engine::ui::ImageView::create();
    if (level_ == nullptr || frame_ == nullptr || icon_ == nullptr || marker_ == nullptr || count_ == nullptr ||
        shade_ == nullptr) {
        return false;
    }
    // Children are placed from the column's centre (its anchor).
    level_->setPosition(engine::Vec2(5, 60));
    addChild(level_);
    addChild(frame_);
    icon_->setScale(kIconScale);
    // Icon and marker hang under the frame, so they move with it and vanish when it is hidden; the
    // count and the shade are the column's own children.
    frame_->addChild(icon_);
    frame_->addChild(marker_);
    count_->setColor(kWhite);
    count_->setPosition(engine::Vec2(0, -53));
    addChild(count_);
    shade_->setVisible(false);
    // Added last, so at equal z-order the shade is drawn over the other children.
    addChild(shade_);
    return true;
}

void UIMonthTokenItem::set_module(int module) {
    module_ = module;
    loadTexture(with_module("common/monthtoken/item_bg_{MODULE}.png", module));
    frame_->loadTexture(with_module("common/monthtoken/icon_bg_{MODULE}.png", module));
    shade_->loadTexture(with_module("common/monthtoken/img_shade_{MODULE}.png", module));
    // The two token modules hide the level label and raise the frame to y 20 to use its room; the
    // free ones keep the label.
    if (module == kTokenRow || module == kTokenPreview) {
        level_->setVisible(false);
        count_->setPosition(engine::Vec2(3, -55));
        frame_->setPosition(engine::Vec2(3, 20));
    } else {
        level_->setVisible(true);
        level_->setFntFile(popup_kit::common_file(module == kFreeRow ? "common/monthtoken/fnt_level_1.fnt"
                                                                     : "common/monthtoken/fnt_level_2.fnt"));
        level_->setPosition(engine::Vec2(5, 60));
        count_->setPosition(engine::Vec2(3, -62));
        frame_->setPosition(engine::Vec2(3, 0));
    }
}

// The award parts are shown again first because status 0 may have hidden them earlier, and each
// branch sets both marker and shade, so nothing of a previous status stays on a reused column.
void UIMonthTokenItem::set_type(int status) {
    type_ = status;
    frame_->setVisible(true);
    icon_->setVisible(true);
    count_->setVisible(true);
    if (status == kStatusNone) {
        frame_->setVisible(false);
        icon_->setVisible(false);
        count_->setVisible(false);
        marker_->setVisible(false);
        shade_->setVisible(false);
    } else if (status == kStatusClaimed) {
        marker_->loadTexture(popup_kit::common_file("common/monthtoken/type_1.png"));
        marker_->setVisible(true);
        shade_->setVisible(false);
    } else if (status == kStatusClaimable) {
        marker_->setVisible(false);
        shade_->setVisible(false);
    } else if (status == kStatusNotReached) {
        marker_->setVisible(false);
        shade_->setVisible(true);
    } else {
        // Reached by statuses 4 and 5, and by values outside the list as well.
        marker_->loadTexture(popup_kit::common_file("common/monthtoken/img_lock_small.png"));
        marker_->setVisible(true);
        shade_->setVisible(true);
    }
}

std::string UIMonthTokenItem::count_text(const struct_token_data& record) {
    const int count = record.cnt;
    if (record.only_status) {
        // Whole days: 259200 seconds give 3, and a started day is dropped.
        return number(count / month_token_text::kSecondsPerDay) + "天" + month_token_text::award_name(record.id, true);
    }
    const bool large = count >= kLargeCount;
    // Division cuts off the rest: 125000 becomes 12 units, while 99999 stays below the limit and
    // is written in full.
    const std::string tens = number(count / kTenThousand);
    if (record.id == kPropGold) return large ? tens + "万金币" : number(count) + "金币";
    if (record.id == kPropIngot) return large ? tens + "万元宝" : number(count) + "元宝";
    const std::string name = month_token_text::award_name(record.id, false);
    return large ? tens + "万" + name : name + "x" + number(count);
}

void UIMonthTokenItem::set_item_data(const struct_token_data& record) {
    // The normal size is restored before measuring; otherwise a column shrunk by a long text would
    // measure its next text at 18 and might miss the limit of 111 that calls for the small size.
    count_->setFontSize(kCountSize);
    data_ = record;
    level_->setString(number(record.level) + "级");
    set_type(record.state);
    // A record without an award keeps its level text, and the shade as set_type() left it.
    if (record.id == 0) {
        frame_->setVisible(false);
        icon_->setVisible(false);
        count_->setVisible(false);
        marker_->setVisible(false);
        return;
    }
    icon_->loadTexture(month_token_text::award_picture(record.id, record.only_status));
    count_->setString(count_text(record));
    count_->setFontSize(count_->getContentSize().width >= kCountWideLimit ? kCountSmallSize : kCountSize);
}

// ---- Award cell -------------------------------------------------------------------

UITokenProp* UITokenProp::create() { return engine::createAutoreleased<UITokenProp>(); }

bool UITokenProp::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file("common/monthtoken/prop_common_bg.png"));
    icon_ = engine::ui::ImageView::create();
    count_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/monthtoken/fnt_award.fnt"));
    if (icon_ == nullptr || count_ == nullptr) return false;
    icon_->setScale(kIconScale);
    addChild(icon_);
    // Anchored at its left edge, the text grows to the right, away from the icon.
    count_->setAnchorPoint(engine::Vec2(0, 0.5f));
    count_->setPosition(engine::Vec2(35, -2));
    addChild(count_);
    return true;
}

void UITokenProp::set_module(int module) {
    loadTexture(popup_kit::common_file(module == 1 ? "common/monthtoken/prop_token_bg.png"
                                                   : "common/monthtoken/prop_common_bg.png"));
}

// A prop with count 500 reads "x500"; a status item of 172800 seconds reads "x2天", or stays blank
// if its name is unknown.
void UITokenProp::set_prop_data(int id, int count, bool is_status) {
    icon_->loadTexture(month_token_text::award_picture(id, is_status));
    if (!is_status) {
        count_->setString("x" + number(count));
    } else if (!month_token_text::award_name(id, true).empty()) {
        count_->setString("x" + number(count / month_token_text::kSecondsPerDay) + "天");
    } else {
        count_->setString("");
    }
}
