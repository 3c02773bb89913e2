/*
 * Builds the noble popup and keeps its selected level and progress display in step with the
 * player's data. Taps and show() both end in switch_option(), which settles selected_, swaps the
 * level's pictures and then calls on_update_user_data() to redraw the progress; the bus message
 * enters at that last step. The redraw reads selected_ together with the player's own level, so
 * the selection has to be settled first. init() builds the widgets before any of this runs,
 * because the later methods use most of them without a null check. The help popup at the end is
 * separate and shares no state with the main one.
 */
#include "features/user/UINoble.h"

#include <algorithm>
#include <initializer_list>

#include "core/class_action_manager.h"
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/shop/UIShop.h"
#include "features/user/user_popup.h"
#include "net/class_game_action.h"
#include "ui/kit/popup_kit.h"

namespace {
// Non-owning pointers to the live popups; each destructor clears its own, so neither pointer
// outlives its object.
UINoble* g_instance = nullptr;
UINobleHint* g_hint = nullptr;

constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
// The same config key is read in init() and written in on_btn_check(); a stored 1 means ticked and
// 0 means unticked.
constexpr const char kShowSetting[] = "bool_show_noble";
constexpr int kShown = 1;
constexpr int kActive = 1;
constexpr int kGoldPage = 0;
constexpr int kPercent = 100;
// The column scrolls to its bottom for a level below its first four.
constexpr int kColumnTopLevels = 4;
// Where the lead label starts; a label follows the one before at its right
// edge plus a gap.
constexpr float kLineLeft = -250;
constexpr float kLineY = 27;
constexpr float kLineGap = 10;
// Fixed place of the level name in the lapsed state, where it stands without the amount and middle
// labels and is not chained to the lead label.
constexpr float kLapsedTargetX = -5;
constexpr float kColumnWidth = 102;
constexpr float kColumnHeight = 432;
constexpr float kButtonX = 52;
// Button centres run from 405 for level 1 down to 405 - 54 * 7 = 27 for level 8. Eight steps of 54
// fill the column height of 432 exactly, so a change of one of these values has to be matched in
// the others.
constexpr float kFirstButtonY = 405;
constexpr float kButtonStep = 54;
constexpr float kLineSize = 24;
constexpr float kBarLabelSize = 22;
constexpr float kCheckLabelSize = 20;
const engine::Color3B kLineColour(190, 97, 16);
const engine::Color3B kCheckLabelColour(255, 254, 240);
const engine::Color3B kWhite(255, 255, 255);

std::string noble_text(int level) { return "贵族" + std::to_string(level); }

// Paid money needed for a level, or 0 when the level has no entry. Levels below 1 are turned away
// before the cast, since a negative number would become a huge unsigned id. Callers that divide by
// the result have to handle 0.
int64_t minpay_of(int level) {
    struct_noble_data noble;
    if (level < 1 || !get_share_global_data()->get_noble_data_by_id(static_cast<uint32_t>(level), noble)) return 0;
    return noble.minpay;
}

// Falls back to level 1 for a value outside 1..8 instead of taking the nearest bound: 0 gives 1,
// and 9 also gives 1, not 8. The result minus one is used as an index into buttons_.
int clamp_level(int level) { return level >= 1 && level <= UINoble::kLevels ? level : 1; }

std::string pair_text(int64_t paid, int64_t next) { return std::to_string(paid) + "/" + std::to_string(next); }
}  // namespace

// ---- UINobleBtn ----------------------------------------------------------------

UINobleBtn* UINobleBtn::create() { return engine::createAutoreleased<UINobleBtn>(); }

// Both captions are laid on the same spot and setBright() chooses which one shows. The last
// setBright(true) is needed to hide the selected caption, so a new button starts as not selected.
bool UINobleBtn::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(popup_kit::common_file("common/noble/item_back2.png"));
    loadTextureDisabled(popup_kit::common_file("common/noble/item_back.png"));
    selected_label_ = user_popup::add_bitmap_label(this, "common/noble/fnt_btn.fnt", engine::Vec2(0, 0));
    normal_label_ = user_popup::add_bitmap_label(this, "common/noble/fnt_noble_desc.fnt", engine::Vec2(0, 0));
    if (selected_label_ == nullptr || normal_label_ == nullptr) return false;
    setBright(true);
    return true;
}

// The null checks let this run before init() has made the labels.
void UINobleBtn::setBright(bool bright) {
    UIButtonEx::setBright(bright);
    if (normal_label_ != nullptr) normal_label_->setVisible(bright);
    if (selected_label_ != nullptr) selected_label_->setVisible(!bright);
}

// Both captions get the same text, so switching between them changes only the font.
void UINobleBtn::set_noble_id(int level) {
    level_ = level;
    if (selected_label_ != nullptr) selected_label_->setString(noble_text(level));
    if (normal_label_ != nullptr) normal_label_->setString(noble_text(level));
}

// ---- UINoble ---------------------------------------------------------------------

UINoble::UINoble() {
    // The listener is registered at construction, before init() has built the labels, so
    // on_update_user_data() has to cope with an early message.
    g_instance = this;
    listening_.listen(kSelfData, &UINoble::on_update_user_data);
}

UINoble::~UINoble() {
    // Cleared only when it still names this object, so destroying an older popup does not drop the
    // pointer to a newer one.
    if (g_instance == this) g_instance = nullptr;
}

bool UINoble::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = "common/noble/";
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(folder + "back.png"));
    // Shifts the popup from the place the base init() gave it, so this has to come after
    // UIPopups::init().
    setPosition(getPosition() + engine::Vec2(40, 24));
    if (close_ != nullptr) {
        close_->loadTextureNormal(popup_kit::common_file(folder + "btn_close.png"));
        close_->setPosition(engine::Vec2(422, 220));
    }
    help_ = popup_kit::add_button(this, folder + "btn_help.png", engine::Vec2(-229, 196), false);
    if (help_ == nullptr) return false;
    help_->addTouchEventListener(this, &UINoble::on_btn_help);
    // Created without a picture, like the frame picture below; switch_option() loads the files for
    // the chosen level.
    level_picture_ = engine::ui::ImageView::create();
    level_picture_->setPosition(engine::Vec2(-311, 136));
    addChild(level_picture_);
    level_name_ = user_popup::add_bitmap_label(this, folder + "fnt_noble_level.fnt", engine::Vec2(-311, 66));
    frame_picture_ = engine::ui::ImageView::create();
    frame_picture_->setPosition(engine::Vec2(-311, -60));
    addChild(frame_picture_);
    frame_caption_ = user_popup::add_bitmap_label(this, folder + "fnt_btn.fnt", engine::Vec2(-311, -155));
    engine::ui::Text* check_label = popup_kit::add_label(this, "展示贵族图标", kCheckLabelSize, engine::Vec2(-346, -230));
    if (level_name_ == nullptr || frame_caption_ == nullptr || check_label == nullptr) return false;
    check_label->setColor(kCheckLabelColour);
    check_ = popup_kit::add_button(this, folder + "btn_check.png", engine::Vec2(-263, -230), false);
    if (check_ == nullptr) return false;
    check_->addTouchEventListener(this, &UINoble::on_btn_check);
    check_mark_ = popup_kit::add_picture(check_, folder + "img_check.png", engine::Vec2(0, 0));
    if (check_mark_ == nullptr) return false;
    // The mark's visibility is the state of the check box: on_btn_check() reads it back to decide
    // the next value.
    check_mark_->setVisible(get_share_global_data()->get_config_value(kShowSetting, kShown) == kShown);

    engine::ui::ImageView* level_box = popup_kit::add_picture(this, folder + "img_level_bg.png", engine::Vec2(104, 130));
    if (level_box == nullptr) return false;
    lead_ = popup_kit::add_label(level_box, "", kLineSize, engine::Vec2(kLineLeft, kLineY));
    amount_ = user_popup::add_bitmap_label(level_box, folder + "fnt_noble_level.fnt", engine::Vec2(kLineLeft, kLineY));
    middle_ = popup_kit::add_label(level_box, "", kLineSize, engine::Vec2(kLineLeft, kLineY));
    target_ = user_popup::add_bitmap_label(level_box, folder + "fnt_noble_level.fnt", engine::Vec2(kLineLeft, kLineY));
    if (lead_ == nullptr || amount_ == nullptr || middle_ == nullptr || target_ == nullptr) return false;
    // With the anchor at the left edge, a label's x is where its text starts. show_progress_line()
    // relies on this to chain the labels by their widths.
    for (engine::ui::Widget* part : std::initializer_list<engine::ui::Widget*>{lead_, amount_, middle_, target_}) {
        part->setAnchorPoint(engine::Vec2(0, 0.5f));
    }
    lead_->setColor(kLineColour);
    middle_->setColor(kLineColour);
    engine::ui::ImageView* bar_back = popup_kit::add_picture(level_box, folder + "img_bra_back.png", engine::Vec2(-75, -15));
    if (bar_back == nullptr) return false;
    bar_ = engine::ui::LoadingBar::create(popup_kit::common_file(folder + "img_bar.png"), 0);
    if (bar_ == nullptr) return false;
    bar_->setPosition(engine::Vec2(0, 0));
    bar_back->addChild(bar_);
    bar_label_ = popup_kit::add_label(bar_back, "", kBarLabelSize, engine::Vec2(0, 0));
    if (bar_label_ == nullptr) return false;
    bar_label_->setColor(kWhite);
    buy_ = popup_kit::add_button(level_box, folder + "btn_buy.png", engine::Vec2(200, 0), true);
    if (buy_ == nullptr) return false;
    buy_->addTouchEventListener(this, &UINoble::on_btn_buy);

    column_ = engine::ui::ScrollView::create();
    if (column_ == nullptr) return false;
    column_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    column_->setAnchorPoint(engine::Vec2(0, 0));
    column_->setSize(engine::Size(kColumnWidth, kColumnHeight));
    column_->setInnerContainerSize(engine::Size(kColumnWidth, kColumnHeight));
    column_->setPosition(engine::Vec2(-527, -251));
    addChild(column_);
    // Built in ascending order, so level n sits at index n - 1 in buttons_; show() and
    // choose_option_by_noble() index by that rule.
    for (int level = 1; level <= kLevels; ++level) {
        UINobleBtn* button = UINobleBtn::create();
        if (button == nullptr) return false;
        button->set_noble_id(level);
        button->setPosition(engine::Vec2(kButtonX, kFirstButtonY - kButtonStep * static_cast<float>(level - 1)));
        button->addTouchEventListener(this, &UINoble::on_btn_option);
        column_->addChild(button);
        buttons_.push_back(button);
    }
    for (int level = 1; level <= kLevels; ++level) {
        engine::ui::ImageView* picture = popup_kit::add_picture(
            this, folder + "panel_noble_" + std::to_string(level) + ".png", engine::Vec2(100, -90));
        // A missing privileges picture does not fail the popup. The level is left out of the map,
        // and get_privileges() then returns null for it.
        if (picture == nullptr) continue;
        picture->setVisible(false);
        privileges_[level] = picture;
    }
    // Comes last because it writes to the labels and the bar built above. selected_ is still 0
    // here; a level is chosen when the popup is shown.
    on_update_user_data(nullptr);
    return true;
}

bool UINoble::page_context(int& id, std::string& text) {
    id = selected_ >= 1 && selected_ <= kLevels ? selected_ : -1;
    text.clear();
    return true;
}

UINoble* UINoble::Instance() { return UIBaseView::single_instance(g_instance); }

void UINoble::ShowNoble(int level) {
    UINoble* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(level);
}

// Only 0 stands for the own level; another value outside 1..8 opens level 1. A player with own
// level 0 also lands on level 1, through clamp_level().
void UINoble::show(int level) {
    selected_ = level;
    const int n = clamp_level(level == 0 ? get_share_global_data()->get_self_noble() : level);
    switch_option(buttons_.empty() ? nullptr : buttons_[static_cast<size_t>(n - 1)]);
    if (column_ != nullptr) {
        // switch_option() has replaced the raw argument by now, so the test uses the level really
        // chosen: show(0) with own level 6 jumps to the bottom.
        if (selected_ > kColumnTopLevels) {
            column_->jumpToBottom();
        } else {
            column_->jumpToTop();
        }
    }
    setVisible(true);
}

// Unlike show(), 0 means level 1 here, not the own level, and neither the column nor the popup's
// visibility is touched.
void UINoble::choose_option_by_noble(int level) {
    if (buttons_.empty()) return;
    switch_option(buttons_[static_cast<size_t>(clamp_level(level) - 1)]);
}

engine::ui::ImageView* UINoble::get_privileges(int level) const {
    const auto found = privileges_.find(level);
    return found != privileges_.end() ? found->second : nullptr;
}

// Selects by comparing pointers, so the argument must be one of buttons_. With null or a foreign
// object every button turns bright, selected_ stays 0 and the pictures keep their previous level.
void UINoble::switch_option(engine::Ref* button) {
    if (buttons_.empty()) {
        selected_ = 0;
        return;
    }
    selected_ = 0;
    for (UINobleBtn* level_button : buttons_) {
        // The selected button is the one that is not bright, which gives it the disabled texture
        // and the other caption.
        const bool tapped = level_button == button;
        level_button->setBright(!tapped);
        if (tapped) selected_ = level_button->get_noble_id();
    }
    if (selected_ < 1 || selected_ > kLevels) return;
    const std::string level = std::to_string(selected_);
    level_picture_->loadTexture(popup_kit::common_file("common/noble/noble_big_" + level + ".png"));
    level_name_->setString(noble_text(selected_));
    // The frame file is numbered from the base 3000, so level 3 loads box3003.png.
    frame_picture_->loadTexture(popup_kit::common_file("face/facebox/box" + std::to_string(kFrameBase + selected_) + ".png"));
    frame_caption_->setString(noble_text(selected_) + "专属头像框");
    for (const auto& entry : privileges_) entry.second->setVisible(entry.first == selected_);
    // selected_ is final at this point, so page_context() gives the new level if it is asked from
    // here on.
    class_action_manager::page_start(this);
    // The progress depends on the selected level as well as on the player's data, so a new
    // selection needs a redraw even when the data is unchanged.
    on_update_user_data(nullptr);
}

void UINoble::on_btn_option(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Reacts to the finished touch only; the other touch phases would otherwise trigger the action
    // more than once per tap.
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    switch_option(sender);
}

void UINoble::on_btn_help(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    UINobleHint::ShowNobleHint();
}

void UINoble::on_btn_check(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const bool shown = !check_mark_->isVisible();
    check_mark_->setVisible(shown);
    get_share_global_data()->set_config_value(kShowSetting, shown ? kShown : 0);
}

void UINoble::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnNobleBuy");
    UIShop::ShowShop();
    // The shop is opened first, then looked up again and tested for null before its page is
    // switched.
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(kGoldPage);
}

// Lays out four labels as one sentence whose parts vary in width. The texts are set before the
// loop because each position needs the width of the label before it: a lead 48 wide at -250 puts
// the amount at -250 + 48 + 10 = -192.
void UINoble::show_progress_line(const std::string& lead, const std::string& amount, const std::string& middle,
                                 const std::string& target) {
    lead_->setString(lead);
    lead_->setPosition(engine::Vec2(kLineLeft, kLineY));
    lead_->setVisible(true);
    amount_->setString(amount);
    middle_->setString(middle);
    target_->setString(target);
    engine::ui::Widget* before = lead_;
    for (engine::ui::Widget* part : std::initializer_list<engine::ui::Widget*>{amount_, middle_, target_}) {
        part->setVisible(true);
        part->setPosition(engine::Vec2(before->getPosition().x + before->getContentSize().width + kLineGap, kLineY));
        before = part;
    }
}

// The label shows the raw numbers while the bar is held within 0..100, so paying beyond the target
// leaves a full bar.
void UINoble::show_bar(int64_t paid, int64_t next, int percent) {
    bar_label_->setString(pair_text(paid, next));
    bar_label_->setVisible(true);
    bar_->setPercent(static_cast<float>(std::clamp(percent, 0, kPercent)));
}

// Picks one of three displays: an invitation for a player without a level who looks at level 1;
// the way to a higher level while the level is in force or a higher one is selected; otherwise the
// call to restore a lapsed level. The order matters, since own level 0 with level 1 selected would
// also match the second case. The message argument is not used, so other methods pass null.
void UINoble::on_update_user_data(engine::Ref*) {
    // lead_ is null until init() makes it, which covers a message that arrives between
    // construction and init().
    if (lead_ == nullptr) return;
    class_global_data* global = get_share_global_data();
    const int own = global->get_self_noble();
    const int selected = selected_;
    const int64_t paid = global->get_user_data_value(kPaidValue);
    const bool active = global->get_group_prop_state_by_id(kActiveStatus) == kActive;
    // Resets the line to a single text at the left edge and hides the parts an earlier redraw may
    // have left visible.
    auto lead_alone = [&](const std::string& text) {
        lead_->setString(text);
        lead_->setPosition(engine::Vec2(kLineLeft, kLineY));
        lead_->setVisible(true);
        amount_->setVisible(false);
        middle_->setVisible(false);
        target_->setVisible(false);
    };
    if (own == 0 && selected == 1) {
        lead_alone("充值任意金额开通贵族");
        show_bar(paid, minpay_of(1), 0);
    } else if (active || own < selected) {
        if (own < kLevels) {
            // A higher selected level is the target itself; otherwise it is the level after the
            // own one. Own 3 with 5 selected aims at 5, own 3 with 2 selected aims at 4.
            const int target = own < selected ? selected : own + 1;
            const int64_t next = minpay_of(target);
            show_progress_line("充值", std::to_string(next - paid) + "元", "可成为", noble_text(target));
            // Multiplying before the integer division keeps the fraction: 250 paid of 1000 gives
            // 25, where dividing first would give 0. A threshold of 0 shows an empty bar instead
            // of dividing by zero.
            show_bar(paid, next, next == 0 ? 0 : static_cast<int>(paid * kPercent / next));
        } else {
            lead_alone("贵族等级已达到最高等级");
            // Beyond the last level the bar counts towards kTopTarget: 6000 paid shows 6000/8000
            // at 75 percent. From 8000 on both numbers stay at 8000.
            if (paid < kTopTarget) {
                show_bar(paid, kTopTarget, static_cast<int>(paid * kPercent / kTopTarget));
            } else {
                show_bar(kTopTarget, kTopTarget, kPercent);
            }
        }
    } else {
        // Reached when the level is not in force and the selection is not above it. lead_alone()
        // hides the target label, so it has to run before that label is shown again with the own
        // level.
        lead_alone("充值任意金币即可恢复");
        target_->setString(noble_text(own));
        target_->setPosition(engine::Vec2(kLapsedTargetX, kLineY));
        target_->setVisible(true);
        // The top level has no next entry, so it uses kTopTarget.
        int64_t next = own == kLevels ? kTopTarget : minpay_of(own + 1);
        // Keeps the divisor at 1 or more when the next level has no threshold.
        if (next < 2) next = 1;
        show_bar(paid, next, static_cast<int>(paid * kPercent / next));
    }
}

// ---- UINobleHint -------------------------------------------------------------------

UINobleHint::~UINobleHint() {
    // Leaves the pointer alone when it already names another hint popup.
    if (g_hint == this) g_hint = nullptr;
}

bool UINobleHint::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/noble/layout_hint.png"));
    if (close_ != nullptr) {
        close_->loadTextureNormal(popup_kit::common_file("common/noble/btn_close.png"));
        close_->setPosition(engine::Vec2(260, 186));
    }
    return true;
}

UINobleHint* UINobleHint::Instance() { return UIBaseView::single_instance(g_hint); }

// Each call raises the popup to a new z-order before showing it, which brings a hint that is
// already open forward too.
void UINobleHint::ShowNobleHint() {
    UINobleHint* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UINobleHint::show() { setVisible(true); }
