/*
 * Builds the grid of treasure periods: a vertical scroll view whose pooled cells each draw one
 * period record. A cell makes all its child widgets once in init and from then on only fills and
 * shows or hides them, so the same cell can serve a different record later. Filling starts in
 * update_panel, which has each cell draw its record and then places the cells grouped by status.
 * The record's status decides which widgets appear, and widgets nested in a picture or button
 * follow the visibility of that parent. Requests, the tick and the pool come from the shared list
 * page, which init and on_item_enter hand over to.
 */
#include "features/exchange/UIExchangeLoot.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/armature.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIRichText.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {
using engine::Color3B;
using engine::Vec2;

const char* const kCellPicture = "common/exchange/loot/back.png";
// The outer colour 9d4c36 is kStakesColour (157, 76, 54) in hex, so only the number stands out, in
// fd7201. Change both together or the text and its default colour drift apart.
const char* const kStakesText =
    "<color value=0xff9d4c36>已抢<color value=0xfffd7201>{NUM}<color value=0xff9d4c36>次";
const char* const kMyStakes = "我已抢{NUM}次";

const Color3B kTitleColour(117, 63, 48);
const Color3B kCountdownColour(161, 90, 37);
const Color3B kStartColour(116, 62, 19);
const Color3B kStakesColour(157, 76, 54);
const Color3B kCongratulationColour(238, 101, 41);
constexpr float kTitleSize = 26;
constexpr float kCountdownSize = 21;
constexpr float kStartSize = 22;
constexpr float kStakesSize = 22;
constexpr float kCongratulationSize = 24;
constexpr float kNicknameSize = 20;
constexpr float kPrizeScale = 0.8f;
constexpr int kFrontZOrder = 10;
constexpr int kOwnFaceSide = 40;
constexpr int kWinnerFaceSide = 60;
constexpr int kNicknameWidth = 120;

// Places from the cell's centre, or from the centre of the picture that
// holds them.
const Vec2 kTitlePlace(0, 145);
const Vec2 kCountdownPlace(0, 105);
constexpr float kHoursX = -56;
constexpr float kMinutesX = 0;
constexpr float kSecondsX = 55;
// Same place as the countdown. The two never overlap because set_ui_by_data shows the countdown
// only for a running period and the start text only for one not started.
const Vec2 kStartPlace(0, 105);
const Vec2 kOrderMarkPlace(-62, 73);
const Vec2 kPrizePlace(0, 25);
constexpr float kStakesY = -25;
const Vec2 kMyStakesPlace(15, -77);
const Vec2 kMyFaceInPanel(-75, 0);
const Vec2 kMyLabelInPanel(3, 0);
const Vec2 kStakeButtonPlace(0, -135);
const Vec2 kTicketInButton(-65, 0);
const Vec2 kCostInButton(-15, 0);
const Vec2 kDrawingPlace(0, -110);
// Used twice, for the not-started mark on the cell and for the end mark inside the drawn shade.
// The shade sits at (0, 0), so both marks land in the same corner.
const Vec2 kCornerPlace(-73, 130);
const Vec2 kUnstartPlace(0, -90);
const Vec2 kCongratulationInShade(0, -40);
const Vec2 kWinnerInShade(0, -90);
const Vec2 kNicknameInShade(0, -130);

// Returns null only when the label can't be created; the parent is used unchecked, so callers must
// have tested it first. The label starts empty and belongs to the parent.
engine::ui::Text* make_label(engine::Node* parent, float size, const Color3B& colour, const Vec2& place) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    label->setPosition(place);
    parent->addChild(label);
    return label;
}
}  // namespace

// ---- one period cell ------------------------------------------------------------------------

UIExchangeLootItem::UIExchangeLootItem() {
    // The result is kept so that the destructor removes the armature file only if this cell's
    // registration succeeded, which keeps additions and removals paired.
    registered_ = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(popup_kit::common_file(kArmatureFile));
}

UIExchangeLootItem::~UIExchangeLootItem() {
    if (registered_) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(popup_kit::common_file(kArmatureFile));
    }
}

UIExchangeLootItem* UIExchangeLootItem::create() { return engine::createAutoreleased<UIExchangeLootItem>(); }

// Returns false as soon as a group of widgets is incomplete. The later methods use the widget
// pointers without null checks, so a cell whose init failed must not be drawn.
bool UIExchangeLootItem::init() {
    if (!loot_cell::init()) return false;
    const std::string back = popup_kit::common_file(kCellPicture);
    loadTextures(back, back, back);

    title_ = make_label(this, kTitleSize, kTitleColour, kTitlePlace);
    countdown_ = popup_kit::add_picture(this, "common/exchange/loot/time_bg.png", kCountdownPlace);
    start_text_ = make_label(this, kStartSize, kStartColour, kStartPlace);
    order_mark_ = popup_kit::add_picture(this, "common/treasure/img_loot_order.png", kOrderMarkPlace);
    prize_ = engine::ui::ImageView::create();
    // No wrapping keeps the text on one line, so its measured width can be used to centre it in
    // draw_loot_data.
    stakes_ = UIRichText::create("Arial", kStakesSize, kStakesColour, static_cast<float>(UIRichText::kNoWrap),
                                 kStakesSize);
    my_stakes_ = popup_kit::add_picture(this, "common/exchange/loot/my_put_bg.png", kMyStakesPlace);
    stake_button_ = popup_kit::add_button(this, "common/exchange/loot/btn_put.png", kStakeButtonPlace, false);
    drawing_ = popup_kit::add_picture(this, "common/exchange/loot/status_opening.png", kDrawingPlace);
    unstart_corner_ = popup_kit::add_picture(this, "common/exchange/loot/img_unstart.png", kCornerPlace);
    unstart_ = popup_kit::add_picture(this, "common/exchange/loot/status_unstart.png", kUnstartPlace);
    drawn_shade_ = popup_kit::add_picture(this, "common/exchange/loot/shader_end.png", Vec2(0, 0));
    // This test has to come before the nested labels below, since make_label and addChild
    // dereference countdown_, my_stakes_, stake_button_ and drawn_shade_.
    if (title_ == nullptr || countdown_ == nullptr || start_text_ == nullptr || order_mark_ == nullptr ||
        prize_ == nullptr || stakes_ == nullptr || my_stakes_ == nullptr || stake_button_ == nullptr ||
        drawing_ == nullptr || unstart_corner_ == nullptr || unstart_ == nullptr || drawn_shade_ == nullptr) {
        return false;
    }
    // The title was added early and would otherwise be covered by siblings of equal order added
    // after it; the raised order keeps it, and the prize, in front of them.
    title_->setLocalZOrder(kFrontZOrder);
    prize_->setScale(kPrizeScale);
    prize_->setPosition(kPrizePlace);
    addChild(prize_, kFrontZOrder);
    addChild(stakes_);

    hours_ = make_label(countdown_, kCountdownSize, kCountdownColour, Vec2(kHoursX, 0));
    minutes_ = make_label(countdown_, kCountdownSize, kCountdownColour, Vec2(kMinutesX, 0));
    seconds_ = make_label(countdown_, kCountdownSize, kCountdownColour, Vec2(kSecondsX, 0));

    my_face_ = UIUserFace::create();
    my_label_ = make_label(my_stakes_, kStakesSize, kStakesColour, kMyLabelInPanel);
    if (hours_ == nullptr || minutes_ == nullptr || seconds_ == nullptr || my_face_ == nullptr || my_label_ == nullptr) {
        return false;
    }
    my_face_->setPosition(kMyFaceInPanel);
    my_stakes_->addChild(my_face_);

    stake_cost_ = engine::ui::TextBMFont::create("", popup_kit::common_file("common/exchange/loot/font2.fnt"));
    if (popup_kit::add_picture(stake_button_, "common/exchange/img_lottery.png", kTicketInButton) == nullptr ||
        stake_cost_ == nullptr) {
        return false;
    }
    stake_cost_->setPosition(kCostInButton);
    stake_button_->addChild(stake_cost_);

    engine::ui::Text* congratulation =
        make_label(drawn_shade_, kCongratulationSize, kCongratulationColour, kCongratulationInShade);
    armature_ = UIArmature::create();
    winner_face_ = UIUserFace::create();
    winner_name_ = UILabelEx::create();
    if (popup_kit::add_picture(drawn_shade_, "common/exchange/loot/img_end.png", kCornerPlace) == nullptr ||
        congratulation == nullptr || armature_ == nullptr || winner_face_ == nullptr || winner_name_ == nullptr) {
        return false;
    }
    congratulation->setString("恭喜获奖玩家");
    // The armature and the winner's face share one centre. The armature is added first, so the
    // face is drawn on top of it.
    armature_->init(popup_kit::common_file(kArmatureFile));
    armature_->setPosition(kWinnerInShade);
    drawn_shade_->addChild(armature_);
    winner_face_->setPosition(kWinnerInShade);
    drawn_shade_->addChild(winner_face_);
    winner_name_->setFontSize(kNicknameSize);
    winner_name_->setColor(kTitleColour);
    winner_name_->setPosition(kNicknameInShade);
    drawn_shade_->addChild(winner_name_);

    listen_taps(stake_button_);
    // Must stay after all widgets exist, because it touches every one it switches, the armature
    // included.
    set_ui_by_data(shown_status_);
    return true;
}

// Hides everything first and then shows what the status needs, so nothing remains from the state a
// reused cell had before. The status is a parameter and isn't stored here, while the order mark
// and own stakes still depend on record_. An unknown status leaves just the cell's background.
void UIExchangeLootItem::set_ui_by_data(int status) {
    countdown_->setVisible(false);
    start_text_->setVisible(false);
    order_mark_->setVisible(false);
    stakes_->setVisible(false);
    my_stakes_->setVisible(false);
    stake_button_->setVisible(false);
    drawing_->setVisible(false);
    unstart_corner_->setVisible(false);
    unstart_->setVisible(false);
    drawn_shade_->setVisible(false);
    armature_->setVisible(false);
    // Hiding alone would leave the animation running unseen, so it is stopped for every status and
    // started again only for a drawn period.
    armature_->stop();
    switch (status) {
        case struct_exchange_loot::kStatusRunning:
            countdown_->setVisible(true);
            order_mark_->setVisible(record_.order_times >= 1);
            stakes_->setVisible(true);
            my_stakes_->setVisible(record_.my_puts > 0);
            stake_button_->setVisible(true);
            break;
        case struct_exchange_loot::kStatusNotStarted:
            start_text_->setVisible(true);
            unstart_corner_->setVisible(true);
            unstart_->setVisible(true);
            break;
        case struct_exchange_loot::kStatusEnded:
            drawing_->setVisible(true);
            break;
        case struct_exchange_loot::kStatusDrawn:
            drawn_shade_->setVisible(true);
            armature_->setVisible(true);
            armature_->play(kArmatureName, 0, true);
            if (engine::Armature* shown = armature_->get_armature()) {
                shown->getAnimation()->playWithIndex(0);  // the animation's own timing and loop
            }
            break;
        default:
            break;
    }
}

// Expects record_ to be filled already. The visibility is set first because it resets all widgets;
// the own-stakes panel is then settled again together with its contents.
void UIExchangeLootItem::draw_loot_data() {
    shown_status_ = record_.status;
    set_ui_by_data(shown_status_);
    class_global_data* global = get_share_global_data();
    title_->setString(record_.name);
    set_now_time();
    start_text_->setString(loot_records::start_text(record_.start_time));
    prize_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(record_.logo)));

    stakes_text_ = class_tools::string_replace_key_with_integer(kStakesText, "{NUM}", record_.puted_count);
    stakes_->setText(stakes_text_.c_str());
    // The text is placed by its left edge, so half its width is subtracted to centre it: a width
    // of 120 gives x = -60. The width depends on the digits in the count, hence the position is
    // set after setText.
    stakes_->setPosition(Vec2(-stakes_->getSize().width / 2, kStakesY));

    if (record_.my_puts > 0 && record_.status == struct_exchange_loot::kStatusRunning) {
        my_stakes_->setVisible(true);
        my_label_->setString(class_tools::string_replace_key_with_integer(kMyStakes, "{NUM}", record_.my_puts));
        const auto& self = global->self_user_data;
        my_face_->init(kOwnFaceSide, kOwnFaceSide, static_cast<int>(self.user_id), static_cast<int>(self.face_sex),
                       static_cast<int>(self.face_id), static_cast<int>(self.head_frame));
    } else {
        my_stakes_->setVisible(false);
    }
    stake_cost_->setString(std::to_string(record_.per_ticket));
    // A zero user id means the record has no winner, so there is no face or nickname to fill in.
    if (record_.win_userid != 0) {
        winner_face_->init(kWinnerFaceSide, kWinnerFaceSide, record_.win_userid, record_.win_gender, record_.win_faceid,
                           record_.win_frame);
        winner_name_->setTextEx(record_.win_nickname.c_str(), kNicknameWidth, UILabelEx::kKeepHead);
    }
}

// ---- the page ---------------------------------------------------------------------------------

UIExchangeLoot::UIExchangeLoot() : loot_list_page(loot_records::loot_page::period_list, 0, true) {}

UIExchangeLoot::~UIExchangeLoot() = default;

UIExchangeLoot* UIExchangeLoot::create() { return engine::createAutoreleased<UIExchangeLoot>(); }

bool UIExchangeLoot::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    engine::ui::ScrollView* view = engine::ui::ScrollView::create();
    if (view == nullptr) return false;
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(true);
    view->setSize(engine::Size(kViewWidth, kViewHeight));
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(Vec2(kViewLeft, kViewBottom));
    // The content starts as large as the view itself; update_panel enlarges it once there are
    // enough rows to scroll.
    view->setInnerContainerSize(engine::Size(kViewWidth, kViewHeight));
    addChild(view);
    start_list(view);
    return true;
}

void UIExchangeLoot::on_item_enter(int) { enter_list(); }

void UIExchangeLoot::update_panel() {
    // Rounds up so that a partly filled last row still gets its height. With three columns, 7
    // cells give (7 + 2) / 3 = 3 rows, and an empty pool gives 0.
    const int rows = (static_cast<int>(pool_.rows().size()) + kColumns - 1) / kColumns;
    const float width = view_->getSize().width;
    // Never lower than the view, so a short list hangs from the top edge instead of sinking to the
    // bottom, as y grows upwards.
    const float height = std::max(kCellHeight * static_cast<float>(rows), view_->getSize().height);
    view_->setInnerContainerSize(engine::Size(width, height));
    // Positions are cell centres. Starting one cell width left of the middle centres a row of
    // three: middle minus one width, the middle, middle plus one width.
    const float left = width / 2 - kCellWidth;
    float x = left;
    // With cells 300 high and a content height of 600, the first row is centred at 450 and the
    // second at 150.
    float y = height - kCellHeight / 2;
    int placed = 0;
    // One pass over the pool per status groups the cells in that order and keeps the pool's order
    // within a group. The placed counter, x and y carry over between passes, so a new group
    // continues in the same row without a gap.
    for (int32_t status : loot_records::kPassStatuses) {
        for (UIExchangeLootItem* cell : pool_.rows()) {
            // Drawing comes before the comparison because it is what copies the record's status
            // into the shown status tested next.
            cell->draw_loot_data();
            if (cell->get_shown_status() != status) continue;
            cell->setVisible(true);
            cell->setPosition(Vec2(x, y));
            ++placed;
            if (placed % kColumns != 0) {
                x += kCellWidth;
            } else {
                x = left;
                y -= kCellHeight;
            }
        }
    }
    // Done after the content has its new size; each layout returns the list to its top, wherever
    // it was scrolled.
    view_->jumpToTop();
}
