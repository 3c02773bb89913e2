/*
 * Draws one level of the growth fund and sends the claim for its awards. init builds both halves
 * once, set_data fills them with a level's awards, and set_item_status then derives stamps, masks
 * and colours from the shared group props. It keeps no claim state of its own: a successful claim
 * writes the changed props to the global data and posts the reload messages, and the row shows the
 * result when set_item_status is next called.
 */
#include "features/welfare/UIGrowthFundItem.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/welfare/growth_fund.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

// Text colours of the high half; the low half's labels keep kReached from build_half on.
const engine::Color3B kReached(166, 89, 48);
const engine::Color3B kNotReached(125, 67, 211);
const char* const kRefusedRetry = "领取失败，请重试";
const char* const kRefusedShort = "领取条件不足,领取失败";
// Bits of the claim reply's code. Retry is tested first, so a code of 3 shows the retry hint
// alone.
constexpr int kBitRetry = 1 << 0;
constexpr int kBitShort = 1 << 1;
// The high half's background marks level 1 and every fifth level.
constexpr int kMarkedEvery = 5;
// Award arrays: one (id, count) pair or two.
constexpr size_t kOneAward = 2;
constexpr size_t kTwoAwards = 4;
// Slot places within a half: the left and right pair serves two awards, while the single pair
// moves the first slot nearer the middle when there is only one.
const engine::Vec2 kCentre(0, 0);
const engine::Vec2 kLeft(-130, 0);
const engine::Vec2 kRight(30, 0);
const engine::Vec2 kLeftLabel(-50, 0);
const engine::Vec2 kRightLabel(110, 0);
const engine::Vec2 kSingle(-50, 0);
const engine::Vec2 kSingleLabel(30, 0);
const engine::Vec2 kStamp(-142, 6);

std::string file(const char* name) { return popup_kit::common_file(std::string("common/growthfund/") + name); }

// With a null name it makes a picture without a texture, used for icons whose file is known only
// once fill_half has a prop id. The picture is already added to the parent on return.
engine::ui::ImageView* image(engine::Node* parent, const char* name, const engine::Vec2& at) {
    engine::ui::ImageView* picture = name != nullptr ? engine::ui::ImageView::create(file(name))
                                                     : engine::ui::ImageView::create();
    if (picture == nullptr) return nullptr;
    picture->setPosition(at);
    parent->addChild(picture);
    return picture;
}

// Gives the prop's name, an x and the count, so a count of 500 ends the text in x500.
std::string award_text(int id, int count) {
    return get_share_global_data()->get_prop_name_by_id(static_cast<uint32_t>(id)) + "x" + std::to_string(count);
}
}  // namespace

UIGrowthFundItem* UIGrowthFundItem::create() { return engine::createAutoreleased<UIGrowthFundItem>(); }

// Makes the background, two award slots and the stamp as children of that background, so they move
// with it. The mask is left to init, which adds it to the row itself after the halves and the
// badge.
bool UIGrowthFundItem::build_half(half& side, const char* back, float x, bool low) {
    side.back = image(this, back, engine::Vec2(x, 0));
    if (side.back == nullptr) return false;
    const engine::Vec2 at[2] = {kLeft, kRight};
    const engine::Vec2 label_at[2] = {kLeftLabel, kRightLabel};
    for (int i = 0; i < 2; ++i) {
        side.prop_back[i] = image(side.back, low ? "low_prop_back.png" : "height_prop_back.png", at[i]);
        side.icon[i] = image(side.back, nullptr, at[i]);
        side.label[i] = engine::ui::Text::create("", "", kLabelSize);
        if (side.prop_back[i] == nullptr || side.icon[i] == nullptr || side.label[i] == nullptr) return false;
        side.icon[i]->setScale(kIconScale);
        side.label[i]->setPosition(label_at[i]);
        side.label[i]->setColor(kReached);
        side.back->addChild(side.label[i]);
    }
    // Created visible; set_item_status is what shows or hides it, so a new row needs that call as
    // well as set_data.
    side.stamp = image(side.back, "item_back_award.png", kStamp);
    return side.stamp != nullptr;
}

bool UIGrowthFundItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    if (!build_half(low_, "low_item_back.png", -kHalfX, true)) return false;
    if (!build_half(high_, "height_item_back.png", kHalfX, false)) return false;
    engine::ui::ImageView* badge = image(this, "item_level_back.png", kCentre);
    level_label_ = engine::ui::TextBMFont::create("", file("font/item_level.fnt"));
    if (badge == nullptr || level_label_ == nullptr) return false;
    level_label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    level_label_->setPosition(engine::Vec2(4, 0));
    badge->addChild(level_label_);
    low_.mask = image(this, "item_mask2.png", engine::Vec2(-kHalfX, 1));
    high_.mask = image(this, "item_mask.png", engine::Vec2(kHalfX, 1));
    if (low_.mask == nullptr || high_.mask == nullptr) return false;
    // Hidden until set_item_status has compared the level with the props.
    low_.mask->setVisible(false);
    high_.mask->setVisible(false);
    claim_ = popup_kit::add_button(this, "common/growthfund/brn_get_award.png", kCentre, true);
    claim_all_ = popup_kit::add_button(this, "common/growthfund/btn_get_all_award.png", kCentre, true);
    if (claim_ == nullptr || claim_all_ == nullptr) return false;
    // Both buttons sit on the badge's place with the same handler and start hidden. Which one
    // appears is up to the caller, through the two display setters.
    for (UIButtonEx* button : {claim_, claim_all_}) {
        button->setVisible(false);
        button->addTouchEventListener(this, &UIGrowthFundItem::on_btn_ok);
    }
    return true;
}

// Fills one half from its award array. An array of neither two nor four integers leaves both slots
// hidden.
void UIGrowthFundItem::fill_half(half& side, const std::vector<int>& award) {
    for (int i = 0; i < 2; ++i) {
        // Everything is hidden first because a row can be filled again: going from two awards to
        // one would otherwise leave the second slot showing the old award.
        side.prop_back[i]->setVisible(false);
        side.icon[i]->setVisible(false);
        side.label[i]->setVisible(false);
    }
    class_global_data* global = get_share_global_data();
    if (award.size() == kTwoAwards) {
        const engine::Vec2 at[2] = {kLeft, kRight};
        const engine::Vec2 label_at[2] = {kLeftLabel, kRightLabel};
        for (int i = 0; i < 2; ++i) {
            // Ids sit at even places and counts right after them: with {1, 5000, 2, 10} the second
            // pass reads id 2 from place 2 and count 10 from place 3.
            const int id = award[static_cast<size_t>(2 * i)];
            const int count = award[static_cast<size_t>(2 * i + 1)];
            // Positions are set again on each fill, since an earlier single award may have moved
            // slot 0 to the middle.
            side.prop_back[i]->setPosition(at[i]);
            side.icon[i]->setPosition(at[i]);
            side.label[i]->setPosition(label_at[i]);
            side.icon[i]->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(id)));
            side.label[i]->setString(award_text(id, count));
            side.prop_back[i]->setVisible(true);
            side.icon[i]->setVisible(true);
            side.label[i]->setVisible(true);
        }
    } else if (award.size() == kOneAward) {
        side.prop_back[0]->setPosition(kSingle);
        side.icon[0]->setPosition(kSingle);
        side.label[0]->setPosition(kSingleLabel);
        side.icon[0]->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(award[0])));
        side.label[0]->setString(award_text(award[0], award[1]));
        side.prop_back[0]->setVisible(true);
        side.icon[0]->setVisible(true);
        side.label[0]->setVisible(true);
    }
}

// Changes awards and badge only. Stamps and masks still show the former level until
// set_item_status is called with the new one.
void UIGrowthFundItem::set_data(std::vector<int> low, std::vector<int> high, int level) {
    level_ = level;
    fill_half(low_, low);
    fill_half(high_, high);
    level_label_->setString(std::to_string(level));
}

// The claimed props are read as the highest level claimed so far, so a row counts as claimed when
// its level is not above them. With level 7 reached and 5 claimed on the low side, row 5 is
// stamped, rows 6 and 7 are open and row 8 is masked.
void UIGrowthFundItem::set_item_status(int level) {
    class_global_data* global = get_share_global_data();
    const int64_t reached_level = growth_fund::uncapped_level(global->get_group_prop_value_by_id(growth_fund::kPropExperience));
    const bool reached = reached_level >= level;
    const int64_t low_claimed = global->get_group_prop_value_by_id(growth_fund::kPropLowClaimed);
    const int64_t high_claimed = global->get_group_prop_value_by_id(growth_fund::kPropHighClaimed);
    // Only the exact value 1 unlocks the high half; a missing purchase leaves it masked at every
    // level.
    const bool unlocked = global->get_group_prop_value_by_id(growth_fund::kPropUnlocked) == 1;

    if (low_claimed < level) {
        low_.stamp->setVisible(false);
        low_.mask->setVisible(!reached);
    } else {
        low_.stamp->setVisible(true);
        low_.mask->setVisible(false);
    }

    // Decides the high half's text colour and slot background. It stays true for a claimed level
    // and follows the reached level in the other cases.
    bool bright = true;
    if (unlocked) {
        if (high_claimed < level) {
            high_.stamp->setVisible(false);
            high_.mask->setVisible(!reached);
            // Loaded again because the locked branch below puts a different picture on the same
            // mask, which would remain after the purchase.
            if (!reached) high_.mask->loadTexture(file("item_mask.png"));
            bright = reached;
        } else {
            high_.stamp->setVisible(true);
            high_.mask->setVisible(false);
        }
    } else {
        high_.stamp->setVisible(false);
        // While the tier is locked the mask covers reached levels too. With level 7 reached, row 5
        // is masked but bright and row 8 masked and dim.
        high_.mask->setVisible(true);
        high_.mask->loadTexture(file("item_mask2.png"));
        bright = reached;
    }
    // Both slots are painted whether shown or not, so the colours do not depend on how many awards
    // the level has.
    for (int i = 0; i < 2; ++i) {
        high_.label[i]->setColor(bright ? kReached : kNotReached);
        high_.prop_back[i]->loadTexture(file(bright ? "height_prop_back.png" : "height_prop_back2.png"));
    }
    // Levels 1, 5, 10, 15 and so on get the marked background. The plain one is loaded explicitly,
    // as a reused row may carry the marked one.
    const bool marked = level == 1 || level % kMarkedEvery == 0;
    high_.back->loadTexture(file(marked ? "height_item_back2.png" : "height_item_back.png"));
}

// The two setters do not affect each other; as both buttons share one place, a caller switching
// from one to the other has to hide the first.
void UIGrowthFundItem::set_btn_display(bool shown) { claim_->setVisible(shown); }

void UIGrowthFundItem::set_btn_all_display(bool shown) { claim_all_->setVisible(shown); }

void UIGrowthFundItem::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    get_award();
}

// Sends the period but not the row's level, so the request is the same from whichever row it
// starts.
void UIGrowthFundItem::get_award() {
    const int64_t period = get_share_global_data()->get_group_prop_value_by_id(growth_fund::kPropPeriod);
    claim_call_.get(web_api::kRule,
                    {{"{PROPID}", growth_fund::kPropRule},
                     {"{TYPE}", growth_fund::kRuleClaim},
                     {"{PARAM3}", period},
                     {"{PARAM4}", 0},
                     {"{TARGET}", 0}},
                    growth_fund::kRequestPolicy, [this](const hall_reply::web_reply& r) { on_http_get_award(r); });
}

void UIGrowthFundItem::on_http_get_award(const hall_reply::web_reply& reply) {
    const int code = hall_json::read_int(reply.resdata, "code");
    if ((code & kBitRetry) != 0) {
        UIHinting::ShowHinting(kRefusedRetry, false);
        return;
    }
    if ((code & kBitShort) != 0) {
        UIHinting::ShowHinting(kRefusedShort, false);
        return;
    }
    const Json::Value* changes = hall_json::member(reply.resdata, "changes");
    // A reply without changes ends quietly: no props are touched, no message is posted and no
    // award is shown.
    if (changes == nullptr || !changes->isArray() || changes->empty()) return;
    class_global_data* global = get_share_global_data();
    // Applied before the two messages, because set_item_status reads these very props when a
    // listener refreshes the rows.
    global->change_group_prop_data_by_list(*changes);
    global->request_user_data();
    get_share_game_observer()->post("MSG_GROWTH_FUND_RELOAD", nullptr);
    get_share_game_observer()->post("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    UIAward::ShowNewAward(*changes);
}
