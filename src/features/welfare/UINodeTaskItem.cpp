/*
 * Builds a task row once, with its parts hidden, and refills it from the web task list each time
 * initNodeTaskItem is called. The task's status decides which parts show: progress, claim button
 * or stamp. Award icons come from a pool, so refilling reuses those already made. A touch on the
 * claim button sends the request for the task id stored by the last successful fill, and the row
 * changes again only at the next fill.
 */
#include "features/welfare/UINodeTaskItem.h"

#include <cstdio>
#include <string>

#include "core/class_tools.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

// A status other than these three leaves the progress parts, the claim button and the stamp all
// hidden.
constexpr int kStatusRunning = 1;
constexpr int kStatusClaimable = 2;
constexpr int kStatusClaimed = 4;
constexpr int kPercentFull = 100;
constexpr int kNameWidth = 210;
constexpr float kNameSize = 22;
constexpr float kCountSize = 16;
constexpr float kAwardCountSize = 20;
constexpr float kAwardsLeft = 45;
constexpr float kAwardsY = 10;
const engine::Color3B kNameColour(141, 60, 20);
const engine::Color3B kAwardColour(255, 107, 24);
const engine::Color3B kWhite(255, 255, 255);

const char* const kItem = "scene_room/nodetask/item.png";
const char* const kCaption = "scene_room/nodetask/progress_label.png";
const char* const kBarBack = "scene_room/nodetask/progress_back.png";
const char* const kBar = "scene_room/nodetask/progress.png";
const char* const kClaim = "scene_room/nodetask/btn_award.png";
const char* const kClaiming = "scene_room/nodetask/btn_awarding.png";
const char* const kStamp = "scene_room/nodetask/status.png";

// Id 1050 gives "scene_room/nodetask/prop_1050.png". The row tests this same path before it takes
// an icon, so the file checked is the file loaded.
std::string award_icon(int prop_id) {
    return popup_kit::common_file("scene_room/nodetask/prop_" + std::to_string(prop_id) + ".png");
}

// A failed picture is passed on as null, which the callers have to check.
engine::ui::ImageView* hidden_picture(engine::Node* parent, const char* name, const engine::Vec2& at) {
    engine::ui::ImageView* picture = popup_kit::add_picture(parent, name, at);
    if (picture != nullptr) picture->setVisible(false);
    return picture;
}
}  // namespace

// ---- Award icon ----------------------------------------------------------------

UINodeTaskAwardItem* UINodeTaskAwardItem::create() { return engine::createAutoreleased<UINodeTaskAwardItem>(); }

bool UINodeTaskAwardItem::init() {
    if (!engine::ui::Layout::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    icon_ = engine::ui::ImageView::create();
    count_ = engine::ui::Text::create("", "", kAwardCountSize);
    if (icon_ == nullptr || count_ == nullptr) return false;
    icon_->setAnchorPoint(engine::Vec2(0, 0));
    icon_->setPosition(engine::Vec2(0, 0));
    addChild(icon_);
    count_->setColor(kAwardColour);
    count_->setAnchorPoint(engine::Vec2(0, 0.5f));
    count_->setPosition(engine::Vec2(30, 13));
    addChild(count_);
    return true;
}

// Needs a successful init() first, since both children are used unchecked. It can be called again
// on a reused icon, replacing the picture and the count.
void UINodeTaskAwardItem::init(int prop_id, int count) {
    icon_->loadTexture(award_icon(prop_id));
    count_->setString(std::to_string(count));
}

// ---- Row ------------------------------------------------------------------------

UINodeTaskItem* UINodeTaskItem::create() { return engine::createAutoreleased<UINodeTaskItem>(); }

bool UINodeTaskItem::init() {
    if (!UIButtonEx::init()) return false;
    loadTextureNormal(popup_kit::common_file(kItem));
    name_ = UILabelEx::create();
    if (name_ == nullptr) return false;
    name_->setFontSize(kNameSize);
    name_->setColor(kNameColour);
    name_->setAnchorPoint(engine::Vec2(0, 0.5f));
    name_->setPosition(engine::Vec2(50, 55));
    name_->setTextEx("", kNameWidth, UILabelEx::kKeepHead);
    addChild(name_);
    caption_ = hidden_picture(this, kCaption, engine::Vec2(280, 55));
    bar_back_ = hidden_picture(this, kBarBack, engine::Vec2(280, 30));
    bar_ = engine::ui::LoadingBar::create(popup_kit::common_file(kBar), 0);
    count_ = engine::ui::Text::create("", "", kCountSize);
    claim_ = UIButtonEx::create();
    if (caption_ == nullptr || bar_back_ == nullptr || bar_ == nullptr || count_ == nullptr || claim_ == nullptr) {
        return false;
    }
    bar_->setPosition(engine::Vec2(280, 30));
    bar_->setVisible(false);
    addChild(bar_);
    count_->setColor(kWhite);
    count_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    count_->setPosition(engine::Vec2(0, 0));  // the bar's centre
    count_->setVisible(false);
    // The count is a child of the bar, so it shows only when both are visible; the fill switches
    // the two together.
    bar_->addChild(count_);
    claim_->loadTextureNormal(popup_kit::common_file(kClaim));
    claim_->setPosition(engine::Vec2(275, 40));
    claim_->setVisible(false);
    claim_->setPressedActionEnabled(true);
    claim_->addTouchEventListener(this, &UINodeTaskItem::on_btn_award);
    addChild(claim_);
    stamp_ = hidden_picture(this, kStamp, engine::Vec2(280, 42));
    if (stamp_ == nullptr) return false;
    // Makes the spare icons up front. They are all taken before clear() hides them, because taking
    // and clearing one at a time could hand back the same icon.
    for (int i = 0; i < kSpareAwards; ++i) {
        if (awards_.take([this] { return make_award(); }) == nullptr) return false;
    }
    awards_.clear();
    return true;
}

UINodeTaskAwardItem* UINodeTaskItem::make_award() {
    UINodeTaskAwardItem* award = UINodeTaskAwardItem::create();
    if (award != nullptr) addChild(award);
    return award;
}

int UINodeTaskItem::initNodeTaskItem(int task_id) {
    struct_task_data task;
    // The task is read into a local copy and tested first, so a failed call leaves the row and its
    // stored task as they were. A target below 1 is refused, which also keeps zero out of the
    // division below.
    if (get_share_global_web_data()->select_task_data(task_id, task) == 0 || task.complete_count < 1) return 0;
    task_ = task;
    task_id_ = task_id;
    name_->setTextEx(task.task_name.c_str(), kNameWidth, UILabelEx::kKeepHead);
    // Multiplied in 64 bits, since a count of 30,000,000 times 100 does not fit a 32-bit int. The
    // division drops the fraction: 3 of 7 gives 300 / 7 = 42.
    const long long percent = static_cast<long long>(task.curr_count) * kPercentFull / task.complete_count;
    bar_->setPercent(static_cast<float>(percent));
    char count[64];
    std::snprintf(count, sizeof count, "%d/%d", task.curr_count, task.complete_count);
    count_->setString(count);
    // Everything is hidden first because the row may still show the parts of its previous task or
    // status.
    for (engine::Node* part : std::initializer_list<engine::Node*>{caption_, bar_, bar_back_, count_, stamp_, claim_}) {
        part->setVisible(false);
    }
    claim_->setTouchEnabled(false);
    if (task.status == kStatusClaimed) {
        stamp_->setVisible(true);
    } else if (task.status == kStatusClaimable) {
        // The picture is loaded again because an earlier touch may have left the claiming one on
        // the button.
        claim_->loadTextureNormal(popup_kit::common_file(kClaim));
        claim_->setVisible(true);
        claim_->setTouchEnabled(true);
    } else if (task.status == kStatusRunning) {
        for (engine::Node* part : std::initializer_list<engine::Node*>{caption_, bar_back_, bar_, count_}) {
            part->setVisible(true);
        }
    }
    awards_.clear();
    float x = kAwardsLeft;
    for (const struct_item_count& reward : task.reward) {
        // A reward without a picture file is skipped before x moves, so it leaves no gap. With a
        // width of 90, the icons stand at x = 45, 135, 225.
        if (!class_tools::file_exist(award_icon(reward.id))) continue;
        UINodeTaskAwardItem* award = awards_.take([this] { return make_award(); });
        if (award == nullptr) continue;
        award->init(reward.id, reward.cnt);
        award->setPosition(engine::Vec2(x, kAwardsY));
        x += award->getSize().width;
    }
    return 1;
}

void UINodeTaskItem::on_btn_award(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    claim_->loadTextureNormal(popup_kit::common_file(kClaiming));
    // Touch goes off before the request, so a second tap cannot send another one. It comes back
    // only when initNodeTaskItem finds the task claimable.
    claim_->setTouchEnabled(false);
    popup_kit::play_click();
    get_share_global_web_data()->request_task_award(task_id_);
}
