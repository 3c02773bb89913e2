/*
 * Plays a two-part red-packet animation over a touch-blocking mask and then lets the player open
 * the packet. show() starts the fall and a timer; on_callback_rain() swaps the fall for the
 * opening animation and, after a second delay, brings up the button. A tap hides the view and
 * sends the request with the id given to show(), while the back key closes it without sending.
 * Showing, closing and destroying also report the page's start and finish to class_action_manager.
 */
#include "features/activity/UIMoneyRain.h"

#include "core/class_action_manager.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "net/class_game_push.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kMaskPicture = "common/mask.png";
const char* const kButtonPicture = "common/kong.png";
const char* const kArmatureFile = "ani/ani_redpackage/hall_hongbao.json";
const char* const kArmature = "hall_hongbao";
}  // namespace

UIMoneyRain* UIMoneyRain::instance_ = nullptr;

UIMoneyRain::~UIMoneyRain() {
    // Covers a rain destroyed while still up, which neither the button nor the back key has ended.
    class_action_manager::page_finish(this);
    if (instance_ == this) instance_ = nullptr;
}

void UIMoneyRain::ShowMoneyRain(int id) {
    UIMoneyRain* rain = single_instance(instance_);
    if (rain == nullptr) return;
    rain->setLocalZOrder(class_tools::get_index());
    rain->show(id);
}

UIMoneyRain* UIMoneyRain::Current() {
    return instance_ != nullptr && is_under_main(instance_) ? instance_ : nullptr;
}

bool UIMoneyRain::init() {
    if (!UIBaseView::init()) return false;
    setVisible(false);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);

    mask_ = engine::ui::ImageView::create(popup_kit::common_file(kMaskPicture));
    fall_ = UIArmature::create();
    open_armature_ = UIArmature::create();
    open_ = UIButtonEx::create();
    // Everything is checked together before first use, so show() and the handlers can use these
    // four without null tests.
    if (mask_ == nullptr || fall_ == nullptr || open_armature_ == nullptr || open_ == nullptr) return false;
    // The mask takes every touch beside the button.
    mask_->setScale9Enabled(true);
    mask_->setSize(visible);
    mask_->setPosition(centre);
    // Without touch enabled the mask would let taps through to the page below.
    mask_->setTouchEnabled(true);
    addChild(mask_);

    const std::string file = popup_kit::common_file(kArmatureFile);
    // Both armatures load the same file and differ in scale and in the animation played. They are
    // added after the mask and before the button, which puts the button on top.
    for (UIArmature* armature : {fall_, open_armature_}) {
        armature->init(file);
        armature->setPosition(centre);
        armature->setVisible(false);
        addChild(armature);
    }
    fall_->setScale(kFallScale);
    open_armature_->setScale(kOpenScale);

    open_->loadTextureNormal(popup_kit::common_file(kButtonPicture));
    open_->setScale9Enabled(true);
    open_->setSize(engine::Size(kButtonWidth, kButtonHeight));
    open_->setPosition(centre);
    open_->setVisible(false);
    // The button stays dead until the action in on_callback_rain() enables it.
    open_->setTouchEnabled(false);
    open_->addTouchEventListener(this, &UIMoneyRain::on_btn_open);
    addChild(open_);
    return true;
}

bool UIMoneyRain::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

void UIMoneyRain::show(int id) {
    // A rain that is still up ends its page first.
    if (isVisible()) class_action_manager::page_finish(this);
    setVisible(true);
    id_ = id;
    class_action_manager::page_start(this);
    // A timer left from an earlier rain would otherwise fire during this one and cut its fall
    // short.
    stopAllActions();
    // The same holds for the button's pending action, which would show and enable it while the
    // packets still fall.
    open_->stopAllActions();
    open_->setVisible(false);
    open_->setTouchEnabled(false);
    open_armature_->stop();
    open_armature_->setVisible(false);
    fall_->setVisible(true);
    fall_->play(kArmature, kFallAnimation, false);
    // The change to the opening part follows this delay, not the end of the animation, so
    // kFallSeconds has to match the length of the fall.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(kFallSeconds), engine::CallFunc::create([this] { on_callback_rain(); })}));
}

void UIMoneyRain::on_callback_rain() {
    fall_->stop();
    fall_->setVisible(false);
    open_armature_->setVisible(true);
    open_armature_->play(kArmature, kOpenAnimation, false);
    UIButtonEx* button = open_;
    // The action runs on the button itself, so the captured pointer is valid whenever the callback
    // runs, and stopping the button's actions cancels it.
    open_->runAction(engine::Sequence::create({engine::DelayTime::create(kOpenSeconds), engine::Show::create(),
                                               engine::CallFunc::create([button] { button->setTouchEnabled(true); })}));
}

void UIMoneyRain::on_btn_open(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
    class_action_manager::page_finish(this);
    // Disabled at once, so that one rain sends one request; the next show() resets the rest.
    open_->setTouchEnabled(false);
    get_share_game_push()->send_redpacket_request(0, 0, id_);
}

bool UIMoneyRain::on_key_back_clicked() {
    fall_->stop();
    fall_->setVisible(false);
    open_armature_->stop();
    open_armature_->setVisible(false);
    // The delays sit on two nodes, the button and this view, and both have to be stopped, or a
    // pending callback would bring parts of the closed rain back.
    open_->stopAllActions();
    open_->setVisible(false);
    open_->setTouchEnabled(false);
    stopAllActions();
    setVisible(false);
    class_action_manager::page_finish(this);
    return false;
}
