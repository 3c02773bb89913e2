/*
 * Shows one task with its progress, awards and claim button, and sends the claim. init() builds
 * the children, setData() keeps a copy of the task and redraws the row from it, and on_btn_ok()
 * later reads that copy to decide whether a press may claim. The owner can afterwards override the
 * button with set_btnok_status(), show a day picture and flash the light; these leave the stored
 * task unchanged.
 */
#include "features/welfare/UINewbieItemEx.h"

#include <algorithm>

#include "core/class_tools.h"
#include "engine/actions.h"
#include "features/welfare/UINewbieAwardItem.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

constexpr uint32_t kLabelBackTwo = 4;
constexpr float kTitleSize = 26;
constexpr float kProgressSize = 20;
constexpr float kButtonTitleSize = 28;
constexpr float kBarWidth = 149;
constexpr float kBarHeight = 20;
constexpr float kAwardWidth = 300;
constexpr float kAwardHeight = 100;
constexpr float kAwardLeft = 70;
constexpr float kAwardStep = 145;
constexpr float kAwardY = 50;
constexpr int kPercentFull = 100;
constexpr int kSmallestShown = 2;
constexpr float kLightIn = 0.1f;
constexpr float kLightStay = 0.9f;
const engine::Color3B kTitleColour(121, 57, 21);
const engine::Color3B kWhite(255, 255, 255);

std::string file(const std::string& name) { return popup_kit::common_file("common/newbietaskEx/" + name); }
}  // namespace

UINewbieItemEx* UINewbieItemEx::create() {
    auto* row = engine::createAutoreleased<UINewbieItemEx>();
    if (row == nullptr) return nullptr;
    return row;
}

bool UINewbieItemEx::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(file("item_back.png"));
    setScale9Enabled(true);
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 0.5f));
    title_ = popup_kit::add_label(this, "", kTitleSize, engine::Vec2(16, 20));
    engine::ui::ImageView* back = popup_kit::add_picture(this, "common/newbietaskEx/progress_back.png",
                                                         engine::Vec2(90, -20));
    if (title_ == nullptr || back == nullptr) return false;
    title_->setAnchorPoint(engine::Vec2(0, 0.5f));
    title_->setColor(kTitleColour);
    back->setScale9Enabled(true);
    back->setSize(engine::Size(kBarWidth, kBarHeight));
    // The bar goes on the back first and the count after it, so that the
    // count is drawn over a full bar instead of under it.
    bar_ = engine::ui::LoadingBar::create(file("progress.png"), 0);
    if (bar_ == nullptr) return false;
    bar_->setPosition(engine::Vec2(0, 0));
    back->addChild(bar_);
    progress_ = popup_kit::add_label(back, "", kProgressSize, engine::Vec2(0, 0));
    if (progress_ == nullptr) return false;
    progress_->setColor(kWhite);
    awards_ = engine::ui::ScrollView::create();
    if (awards_ == nullptr) return false;
    awards_->setAnchorPoint(engine::Vec2(0, 0));
    awards_->setSize(engine::Size(kAwardWidth, kAwardHeight));
    awards_->setInnerContainerSize(awards_->getSize());
    awards_->setPosition(engine::Vec2(230, -50));
    addChild(awards_);
    ok_ = popup_kit::add_button(this, "common/newbietaskEx/btn_task.png", engine::Vec2(590, 0), true);
    if (ok_ == nullptr) return false;
    ok_->setTitleFontSize(kButtonTitleSize);
    ok_->setTitleColor(kWhite);
    ok_->addTouchEventListener(this, &UINewbieItemEx::on_btn_ok);
    day_ = popup_kit::add_picture(this, "common/newbietaskEx/d1.png", engine::Vec2(36, 18));
    light_ = popup_kit::add_picture(this, "common/newbietaskEx/light.png", engine::Vec2(0, 7));
    if (day_ == nullptr || light_ == nullptr) return false;
    // Both stay hidden until set_curr_day() and light_action() show them.
    day_->setVisible(false);
    light_->setVisible(false);
    return true;
}

int UINewbieItemEx::bar_percent(int current, int target) {
    // A task without a target would divide by zero.
    if (target == 0) return 0;
    // The product is formed in 64 bits, because current * 100 overflows a 32-bit int from about
    // 21.5 million.
    const int p = static_cast<int>(static_cast<long long>(current) * kPercentFull / target);
    if (p <= 0) return 0;
    // 3 of 200 gives 1 and is drawn as 2 so that a sliver shows; 1 of 200 gives 0 and hides the
    // bar; 7 of 5 gives 140 and is cut to 100.
    if (p == 1) return kSmallestShown;
    return std::min(p, kPercentFull);
}

// Besides changing the picture this disables the button, so it suits the states in which nothing
// can be claimed; setData() sets the claimable picture itself to keep touch on.
void UINewbieItemEx::m_ptr_btn_ok_set_pic(const std::string& picture) {
    ok_picture_ = picture;
    ok_->loadTextureNormal(file(picture));
    ok_->setTouchEnabled(false);
}

void UINewbieItemEx::setData(const struct_task_data& task) {
    task_ = task;
    title_->setString(task.task_name);
    progress_->setString(std::to_string(task.curr_count) + "/" + std::to_string(task.complete_count));
    const int percent = bar_percent(task.curr_count, task.complete_count);
    bar_->setPercent(static_cast<float>(percent));
    bar_->setVisible(percent != 0);
    if (task.status == kStatusRunning) {
        m_ptr_btn_ok_set_pic("btn_task.png");
    } else if (task.status == kStatusClaimable) {
        ok_picture_ = "btn_award.png";
        ok_->loadTextureNormal(file(ok_picture_));
        ok_->setTouchEnabled(true);
    } else {
        m_ptr_btn_ok_set_pic("btn_finish.png");
    }
    if ((task.label & kLabelBackTwo) != 0) loadTexture(file("item_back2.png"));
    // Old cells go first, or a second setData() would add its awards to those of the first.
    awards_->getInnerContainer()->removeAllChildren();
    float x = kAwardLeft;
    for (const struct_item_count& award : task.reward) {
        // The hidden prop takes no slot: x advances after a placed cell, so the cells stand at 70,
        // 215 and so on without a gap.
        if (award.id == kHiddenProp) continue;
        UINewbieAwardItem* cell = UINewbieAwardItem::create();
        if (cell == nullptr) continue;
        cell->setPosition(engine::Vec2(x, kAwardY));
        awards_->addChild(cell);
        cell->setData(award.id, award.cnt);
        x += kAwardStep;
    }
    setSize(getSize());
}

// The status here selects a picture and is not stored: claimed shows the refresh-tomorrow picture,
// claimable the finished one, for a row whose award was just claimed. Other values change nothing.
void UINewbieItemEx::set_btnok_status(int status) {
    if (status == kStatusClaimed) m_ptr_btn_ok_set_pic("tomorrow_refresh_btn.png");
    if (status == kStatusClaimable) m_ptr_btn_ok_set_pic("btn_finish.png");
}

void UINewbieItemEx::set_curr_day(int day) {
    curr_day_ = day;
    day_->loadTexture(file("d" + std::to_string(day) + ".png"));
    day_->setVisible(true);
}

void UINewbieItemEx::light_action() {
    // An earlier flash is stopped so that two sequences don't fight over the opacity; the new one
    // lasts 0.1 + 0.9 + 0.1 = 1.1 seconds.
    light_->stopAllActions();
    light_->setVisible(true);
    light_->setOpacity(0);
    light_->runAction(engine::Sequence::create(engine::FadeIn::create(kLightIn), engine::DelayTime::create(kLightStay),
                                               engine::FadeOut::create(kLightIn), nullptr));
}

void UINewbieItemEx::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    if (task_.status != kStatusClaimable) return;
    // Disabled before the request, so a second press does not send another claim; a later
    // setData() with a claimable task enables it again.
    ok_->setTouchEnabled(false);
    struct_event event;
    event.name = "QNFinishTask";
    event.text = class_tools::get_guid();
    event.string_map["qnfs_button_name"] = "BtnNewbieTaskDone";
    event.int_map["qnfi_task_id"] = task_.task_id;
    event.int_map["qnfi_theday"] = curr_day_;
    get_share_game_action()->send_event(event);
    get_share_global_web_data()->request_task_award(task_.task_id);
}
