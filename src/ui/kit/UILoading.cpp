/*
 * Keeps one overlay per scene in g_instance and drives it through a chain of show overloads.
 * ShowLoading finds or builds the overlay, raises it and calls the matching overload; each richer
 * overload first runs the simpler one, then applies its own text, colour or mask setting on top.
 * The simplest one sets visibility, touch and the lock deadline. Visibility changes run start and
 * finish callbacks 0.1 s apart, which pause the tracked page on showing and restart it after
 * hiding. A tap hides the overlay only once the deadline has passed.
 */
#include "ui/kit/UILoading.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIBaseView.h"

namespace {
UILoading* g_instance = nullptr;

const char* const kMaskPicture = "common/mask.png";
const char* const kAnimationFile = "ani/ani_loading/ani_loading.json";
const char* const kAnimationName = "ani_loading";
constexpr float kTextSize = 22.0f;
constexpr float kTextBelowCentre = 60.0f;
constexpr float kStepSeconds = 0.1f;
const engine::Color3B kTextColor(255, 255, 255);

std::string common_file(const char* name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}
}  // namespace

UILoading::UILoading() {
    g_instance = this;
}

UILoading::~UILoading() {
    // Destroying the overlay while it shows means on_leave_finish will not run, so the page is
    // restarted here; otherwise it would stay paused.
    class_action_manager::page_restart(kPausedPage);
    // A newer overlay may already have put itself in g_instance, and that pointer must survive the
    // end of the older one.
    if (g_instance == this) {
        g_instance = nullptr;
    }
}

uint32_t UILoading::now_seconds() {
    // The fraction of a second is dropped, so a lock taken at 5.9 s counts from 5 and ends at 15.0
    // s, 9.1 s later.
    return static_cast<uint32_t>(class_tools::get_current_time() / 1000);
}

bool UILoading::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);
    setSize(visible);
    setAnchorPoint(engine::Vec2(0, 0));
    // Calls the base directly: the override would run the leave callbacks and restart a page that
    // was not paused.
    engine::ui::Layout::setVisible(false);
    setTouchEnabled(false);

    mask_ = engine::ui::ImageView::create(common_file(kMaskPicture));
    // The show functions use the mask and the text without a null check, so init has to fail when
    // a part is missing.
    if (mask_ == nullptr) {
        return false;
    }
    mask_->setScale9Enabled(true);
    mask_->setSize(visible);
    mask_->setPosition(centre);
    mask_->setVisible(true);
    mask_->setTouchEnabled(false);
    addChild(mask_);

    animation_ = UIArmature::create();
    if (animation_ == nullptr) {
        return false;
    }
    animation_->setPosition(centre);
    addChild(animation_);
    animation_->init(common_file(kAnimationFile));
    animation_->play(kAnimationName, 0, true);

    text_ = engine::ui::Text::create("", "", kTextSize);
    if (text_ == nullptr) {
        return false;
    }
    text_->setColor(kTextColor);
    text_->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    text_->setPosition(engine::Vec2(visible.width / 2, visible.height / 2 - kTextBelowCentre));
    text_->setTouchEnabled(false);
    addChild(text_);

    addTouchEventListener(this, &UILoading::on_btn_touch);
    return true;
}

bool UILoading::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UILoading* UILoading::Instance() {
    return UIBaseView::single_instance(g_instance);
}

void UILoading::ShowLoading(bool show, std::string text, bool swallow) {
    UILoading* loading = Instance();
    if (loading == nullptr) {
        return;
    }
    loading->setLocalZOrder(class_tools::get_index());
    loading->show(show, std::move(text), swallow);
}

void UILoading::ShowLoading(bool show, std::string text, const engine::Color3B& color) {
    UILoading* loading = Instance();
    if (loading == nullptr) {
        return;
    }
    loading->setLocalZOrder(class_tools::get_index());
    loading->show(show, std::move(text), color);
}

void UILoading::ShowLoading(bool show, std::string text, const engine::Color3B& color, bool mask_visible) {
    UILoading* loading = Instance();
    if (loading == nullptr) {
        return;
    }
    loading->setLocalZOrder(class_tools::get_index());
    loading->show(show, std::move(text), color, mask_visible);
}

// The base of all overloads. Showing resets text, colour and mask, so nothing is left over from
// the previous use, and every call with show true starts the lock afresh. Hiding ignores swallow
// and leaves the deadline as it was.
void UILoading::show(bool show, bool swallow) {
    if (show) {
        setVisible(true);
        setTouchEnabled(swallow);
        text_->setText("");
        text_->setColor(kTextColor);
        mask_->setVisible(true);
        lock_deadline_ = now_seconds() + kLockSeconds;
    } else {
        setVisible(false);
        setTouchEnabled(false);
    }
}

void UILoading::show(bool show, std::string text, bool swallow) {
    // The parameter show hides the method name, hence this->. The text has to come second because
    // the call clears it when showing.
    this->show(show, swallow);
    text_->setText(text);
}

void UILoading::show(bool show, std::string text, const engine::Color3B& color) {
    // Passing true means the colour forms take touches whenever they show.
    this->show(show, std::move(text), true);
    text_->setColor(color);
}

void UILoading::show(bool show, std::string text, const engine::Color3B& color, bool mask_visible) {
    this->show(show, std::move(text), color);
    mask_->setVisible(mask_visible);
}

// Shown at second 100, the deadline is 110: locked up to and including 109, free from 110.
// on_btn_touch tests the exact opposite, so a tap works as soon as the time lock ends.
bool UILoading::lock() const {
    return isVisible() && isTouchEnabled() && now_seconds() < lock_deadline_;
}

// The visible flag changes in this call, while the finish callback comes 0.1 s later. Earlier
// sequences are not stopped, so a quick hide and show leaves both running; on_leave_finish allows
// for that.
void UILoading::setVisible(bool visible) {
    engine::FiniteTimeAction* first = nullptr;
    engine::FiniteTimeAction* last = nullptr;
    if (visible) {
        first = engine::CallFunc::create([this] { on_enter_start(); });
        last = engine::CallFunc::create([this] { on_enter_finish(); });
    } else {
        first = engine::CallFunc::create([this] { on_leave_start(); });
        last = engine::CallFunc::create([this] { on_leave_finish(); });
    }
    runAction(engine::Sequence::create(first, engine::DelayTime::create(kStepSeconds), last));
    engine::ui::Layout::setVisible(visible);
}

void UILoading::on_btn_touch(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    if (now_seconds() >= lock_deadline_) {
        setVisible(false);
        setTouchEnabled(false);
    }
}

void UILoading::on_enter_start() {
    class_action_manager::page_pause(kPausedPage);
}

void UILoading::on_leave_finish() {
    // If the overlay is hidden and shown again 0.05 s later, the callback of the hide still
    // arrives at 0.1 s. It then finds the overlay visible and must leave the page paused.
    if (!isVisible()) {
        class_action_manager::page_restart(kPausedPage);
    }
}
