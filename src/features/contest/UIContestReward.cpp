/*
 * Fills a scrolling list with one row per prize rule of a contest. ShowContestReward() fetches the
 * single popup and hands the contest to show(), which gives the old rows back to the pool, takes
 * one per rule, fills it through setData() and only then lays the rows out, since the content
 * height depends on their number. Rows are children of the list and are reused between showings,
 * so setData() must overwrite whatever an earlier rule left in them.
 */
#include "features/contest/UIContestReward.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
UIContestReward* g_reward = nullptr;

const char* const kRowPicture = "common/contest/rank_item_bg.png";
const char* const kRankFont = "common/contest/fnt_rank.fnt";
const char* const kClosePicture = "common/contest/btn_close.png";
// Medals of ranks 1 to 3.
const char* const kMedals[] = {"common/contest/rank_1.png", "common/contest/rank_2.png", "common/contest/rank_3.png"};
constexpr int kMedalRanks = 3;
constexpr float kPrizeSize = 26;
const engine::Color3B kPrizeColour(163, 79, 56);
// Row widgets: rank text and medal from the row's left edge, the prize
// right of its middle.
constexpr float kRankX = 40;
constexpr float kMedalX = 90;
constexpr float kPrizeFromMiddle = 40;
// Where a row waits until it is placed.
const engine::Vec2 kParked(300, -500);
const engine::Vec2 kListCentre(0, -20);

engine::ui::ScrollView* make_list(float width, float height) {
    engine::ui::ScrollView* list = engine::ui::ScrollView::create();
    if (list == nullptr) return nullptr;
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setBounceEnabled(true);
    list->setSize(engine::Size(width, height));
    // Centre anchor, so kListCentre gives the middle of the list, not its corner.
    list->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    list->setPosition(kListCentre);
    return list;
}
}  // namespace

// ---- one prize rule -----------------------------------------------------------

UIContestRewardItem* UIContestRewardItem::create() { return engine::createAutoreleased<UIContestRewardItem>(); }

bool UIContestRewardItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(kRowPicture));
    // Read after the texture is loaded, because the offsets below depend on the row picture's
    // width. At a width of 600 the medal would sit at 90 - 300 = -210.
    const engine::Size size = getSize();
    medal_ = engine::ui::ImageView::create();
    rank_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kRankFont));
    prize_ = engine::ui::Text::create("", "", kPrizeSize);
    if (medal_ == nullptr || rank_ == nullptr || prize_ == nullptr) return false;
    // A picture measures its child widgets from its centre.
    medal_->setPosition(engine::Vec2(kMedalX - size.width / 2, 0));
    // Anchored at its left edge, so a long rank range grows to the right and its start stays
    // aligned from row to row.
    rank_->setAnchorPoint(engine::Vec2(0, 0.5f));
    rank_->setPosition(engine::Vec2(kRankX - size.width / 2, 0));
    prize_->setColor(kPrizeColour);
    prize_->setPosition(engine::Vec2(kPrizeFromMiddle, 0));
    addChild(medal_);
    addChild(rank_);
    addChild(prize_);
    return true;
}

void UIContestRewardItem::setData(struct_contest_reward reward) {
    // Both are hidden first, because a reused row may still show the medal or text of its former
    // rule; one branch below turns one of them on again.
    medal_->setVisible(false);
    rank_->setVisible(false);
    // The first rank alone selects the medal, so a rule for ranks 2 to 3 shows the medal of rank 2
    // and no range. The test also keeps the index into kMedals within 0 to 2.
    if (reward.begin >= 1 && reward.begin <= kMedalRanks) {
        medal_->loadTexture(popup_kit::common_file(kMedals[reward.begin - 1]));
        medal_->setVisible(true);
    } else if (reward.begin == reward.end) {
        rank_->setString(class_tools::string_replace_key_with_integer("第{DEX}名", "{DEX}", reward.begin));
        rank_->setVisible(true);
    } else {
        // Filled in two passes, one per key: begin 4 and end 10 give "第4-10名".
        std::string text = class_tools::string_replace_key_with_integer("第{BEGIN}-{END}名", "{BEGIN}", reward.begin);
        rank_->setString(class_tools::string_replace_key_with_integer(text, "{END}", reward.end));
        rank_->setVisible(true);
    }
    // A rule without prizes must blank the text, or a reused row would keep its former prize.
    if (reward.data.empty()) {
        prize_->setString("");
        return;
    }
    const struct_contest_prop& first = reward.data.front();
    // The count goes in before the name, so a prop name that happened to contain "{CNT}" would be
    // left as it is.
    std::string text = class_tools::string_replace_key_with_integer("{NAME}x{CNT}", "{CNT}", first.cnt);
    prize_->setString(class_tools::string_replace_key(
        text, "{NAME}", get_share_global_data()->get_prop_name_by_id(static_cast<uint32_t>(first.id))));
}

std::string UIContestRewardItem::medal_file() const {
    // The visibility test matters because a hidden medal keeps the texture of an earlier rule.
    return medal_->isVisible() ? class_tools::get_file_name(medal_->getTextureFile()) : std::string();
}

std::string UIContestRewardItem::rank_text() const { return rank_->isVisible() ? rank_->getString() : std::string(); }

std::string UIContestRewardItem::prize_text() const { return prize_->getString(); }

// ---- the prize table ------------------------------------------------------------

UIContestReward::~UIContestReward() {
    if (g_reward == this) g_reward = nullptr;
}

bool UIContestReward::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/contest/rank_bg.png"));
    setSize(engine::Size(kWidth, kHeight));
    close_->loadTextureNormal(popup_kit::common_file(kClosePicture));
    list_ = make_list(kListWidth, kListHeight);
    if (list_ == nullptr) return false;
    addChild(list_);
    return true;
}

UIContestReward* UIContestReward::Instance() { return UIBaseView::single_instance(g_reward); }

void UIContestReward::ShowContestReward(struct_contest_data contest) {
    UIContestReward* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(contest));
}

UIContestRewardItem* UIContestReward::get_a_item() {
    // The maker runs only when the pool has no spare row. It adds the row to the list there, so a
    // reused row is not added a second time.
    UIContestRewardItem* row = pool_.take([this]() -> UIContestRewardItem* {
        UIContestRewardItem* made = UIContestRewardItem::create();
        if (made != nullptr) list_->addChild(made);
        return made;
    });
    // Keeps the row out of sight below the list until show() knows the height and can place it.
    if (row != nullptr) row->setPosition(kParked);
    return row;
}

void UIContestReward::show(struct_contest_data contest) {
    pool_.clear();
    for (const struct_contest_reward& reward : contest.reward) {
        UIContestRewardItem* row = get_a_item();
        if (row != nullptr) row->setData(reward);
    }
    // At least the view's height, so a short table still starts at the top. Three rules need 216
    // and get 360; eight get 576.
    const float height = std::max(static_cast<float>(pool_.rows().size()) * kRowHeight, kListHeight);
    list_->setInnerContainerSize(engine::Size(kListWidth, height));
    // Rows are placed by their centres from the top down: with a height of 576 the first is at 540
    // and the eighth at 36.
    float y = height - kRowHeight / 2;
    for (UIContestRewardItem* row : pool_.rows()) {
        row->setPosition(engine::Vec2(kListWidth / 2, y));
        y -= kRowHeight;
    }
    // Comes after the new content size, since the top position depends on it; a table scrolled
    // earlier opens at its first row again.
    list_->jumpToTop();
    setVisible(true);
}
