/*
 * Builds a hidden full-screen layout holding a mask and a back panel, then opens and closes it
 * through setVisible. Each direction fades the mask and runs a sequence on the panel that calls
 * the enter or leave hooks around the scaling. The page is started by on_enter_start and finished
 * when the closing ends, or earlier if the popup leaves the scene or is destroyed. Size, position,
 * anchor and single-argument child calls are passed to the panel, so code that means the
 * full-screen layout has to name the Layout base.
 */
#include "ui/kit/UIPopups.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "ui/kit/UIButtonEx.h"

namespace {
const char* const kMaskPicture = "common/mask.png";
const char* const kPanelPicture = "common/popups/back.png";
const char* const kClosePicture = "common/popups/btn_close.png";
const char* const kCloseSound = "sound/close.mp3";
// The close button's distance from the panel's top-right corner: at the
// standard size, and after setSize.
constexpr float kCloseInsetStandard = 10;
constexpr float kCloseInsetRight = 33;
constexpr float kCloseInsetTop = 35;

std::string common_file(const char* name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}
}  // namespace

UIPopups::~UIPopups() {
    // page_finish can be reached several times for one popup: after closing, in onExit and here.
    class_action_manager::page_finish(this);
}

bool UIPopups::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);
    // The Layout versions are named because this class's overrides act on the back panel, which
    // does not exist yet, and would do nothing; the setVisible override would start a closing
    // animation.
    engine::ui::Layout::setAnchorPoint(engine::Vec2(0, 0));
    engine::ui::Layout::setPosition(engine::Vec2(0, 0));
    engine::ui::Layout::setSize(visible);
    engine::ui::Layout::setVisible(false);
    setTouchEnabled(false);

    mask_ = engine::ui::ImageView::create(common_file(kMaskPicture));
    back_ = engine::ui::ImageView::create(common_file(kPanelPicture));
    close_ = UIButtonEx::create();
    if (mask_ == nullptr || back_ == nullptr || close_ == nullptr) {
        // One missing part clears all three, so the null checks in the other methods see no frame
        // at all instead of half of one.
        mask_ = nullptr;
        back_ = nullptr;
        close_ = nullptr;
        return false;
    }
    mask_->setScale9Enabled(true);
    mask_->setSize(visible);
    mask_->setPosition(centre);
    mask_->setTouchEnabled(false);
    mask_->addTouchEventListener(this, &UIPopups::on_btn_popups_touch);
    // The one-argument addChild of this class adds to the back panel. Used here it would drop the
    // mask, and below it would add the panel to itself.
    engine::ui::Layout::addChild(mask_);

    back_->setScale9Enabled(true);
    back_->setSize(engine::Size(kPanelWidth, kPanelHeight));
    back_->setPosition(centre);
    back_->setTouchEnabled(true);
    engine::ui::Layout::addChild(back_);

    close_->loadTextureNormal(common_file(kClosePicture));
    close_->addTouchEventListener(this, &UIPopups::on_btn_popups_close);
    // Measured from the panel's centre: 662 / 2 - 10 = 321 and 464 / 2 - 10 = 222.
    close_->setPosition(engine::Vec2(kPanelWidth / 2 - kCloseInsetStandard, kPanelHeight / 2 - kCloseInsetStandard));
    close_->setPressedActionEnabled(true);
    // The high z-order keeps the button above content that derived popups add to the panel at
    // lower orders.
    back_->addChild(close_, kCloseZOrder);
    return true;
}

bool UIPopups::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// Opening makes the layout visible at once; closing only starts the animation and leaves it
// visible until on_leave_finish. A caller that tests isVisible right after setVisible(false)
// therefore still sees true.
void UIPopups::setVisible(bool visible) {
    if (visible) {
        setTouchEnabled(true);
        guid_ = class_tools::get_guid();
        engine::ui::Layout::setVisible(true);
        if (mask_ != nullptr) {
            mask_->stopAllActions();
            mask_->setOpacity(0);
            mask_->runAction(engine::FadeIn::create(kOpenSeconds));
        }
        if (back_ != nullptr) {
            // Stopping also drops the callbacks still waiting in the old sequence. Reopening
            // during a close thus cancels its on_leave_finish, which would otherwise hide the
            // popup just opened.
            back_->stopAllActions();
            back_->setScale(0.0f);
            back_->setDrawnThroughLayer(true);
            // end_scaling comes before on_enter_finish, so the hook finds the panel drawn directly
            // at full scale.
            back_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { on_enter_start(); }),
                                                      engine::ScaleTo::create(kOpenSeconds, 1.0f),
                                                      engine::CallFunc::create([this] { end_scaling(); }),
                                                      engine::CallFunc::create([this] { on_enter_finish(); })));
        }
        return;
    }
    setTouchEnabled(false);
    if (mask_ != nullptr) {
        mask_->stopAllActions();
        mask_->setOpacity(255);
        // The fade lasts 0.1 s and the panel's two steps 0.15 s, so the mask is gone 0.05 s before
        // the panel.
        mask_->runAction(engine::FadeOut::create(kCloseShrinkSeconds));
    }
    if (back_ != nullptr) {
        back_->stopAllActions();
        // A close during the opening starts from full size, not from the scale reached so far.
        back_->setScale(1.0f);
        back_->setDrawnThroughLayer(true);
        // on_leave_finish must stay last: an override may remove the popup, and end_scaling still
        // needs the panel.
        back_->runAction(engine::Sequence::create(engine::CallFunc::create([this] { on_leave_start(); }),
                                                  engine::ScaleTo::create(kCloseGrowSeconds, kCloseGrowScale),
                                                  engine::ScaleTo::create(kCloseShrinkSeconds, 0.0f),
                                                  engine::CallFunc::create([this] { end_scaling(); }),
                                                  engine::CallFunc::create([this] { on_leave_finish(); })));
    }
}

void UIPopups::end_scaling() {
    if (back_ != nullptr) {
        back_->setDrawnThroughLayer(false);
    }
}

void UIPopups::loadTexture(const std::string& file, engine::ui::TextureResType source) {
    if (back_ != nullptr) {
        back_->loadTexture(file, source);
    }
}

void UIPopups::setSize(const engine::Size& size) {
    if (back_ == nullptr) {
        return;
    }
    // Only the panel is resized. For 594 by 392 the close button goes to (297 - 33, 196 - 35) =
    // (264, 161).
    back_->setSize(size);
    if (close_ != nullptr) {
        close_->setPosition(engine::Vec2(size.width / 2 - kCloseInsetRight, size.height / 2 - kCloseInsetTop));
    }
}

const engine::Size& UIPopups::getSize() const {
    return back_ != nullptr ? back_->getSize() : engine::ui::Layout::getSize();
}

void UIPopups::setPosition(const engine::Vec2& position) {
    if (back_ != nullptr) {
        back_->setPosition(position);
    }
}

const engine::Vec2& UIPopups::getPosition() const {
    return back_ != nullptr ? back_->getPosition() : engine::ui::Layout::getPosition();
}

void UIPopups::setAnchorPoint(const engine::Vec2& anchor) {
    if (back_ != nullptr) {
        back_->setAnchorPoint(anchor);
    }
}

const engine::Vec2& UIPopups::getAnchorPoint() const {
    return back_ != nullptr ? back_->getAnchorPoint() : engine::ui::Layout::getAnchorPoint();
}

void UIPopups::addChild(engine::Node* child) {
    if (back_ != nullptr) {
        back_->addChild(child);
    }
}

void UIPopups::addNode(engine::Node* node) {
    if (back_ != nullptr) {
        back_->addNode(node);
    }
}

void UIPopups::onExit() {
    // Leaving the scene in mid-animation can keep on_leave_finish from running, so the page is
    // finished here as well.
    class_action_manager::page_finish(this);
    engine::ui::Layout::onExit();
}

// An override has to call this version, or the page is not started and the popup is not taken out
// of the wait-visible queue.
void UIPopups::on_enter_start() {
    class_action_manager::page_start(this);
    engine::ui::Layout::setVisible(true);
    deleteWaitVisible(this);
}

void UIPopups::on_leave_finish() {
    class_action_manager::page_finish(this);
    // The popup's own setVisible(false) would start another closing animation, which would end
    // here again without end.
    engine::ui::Layout::setVisible(false);
}

void UIPopups::on_btn_popups_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    class_tools::play_effect(common_file(kCloseSound));
    setVisible(false);
}

void UIPopups::on_btn_popups_touch(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    setVisible(false);
}

// Works only where a tap could close the popup too: first the close button, then the mask. With
// neither available the popup stays open. Unlike the close button, this way plays no sound, and
// the result is false in each case.
bool UIPopups::on_key_back_clicked() {
    if (close_ != nullptr && close_->isVisible() && close_->isTouchEnabled()) {
        setVisible(false);
    } else if (mask_ != nullptr && mask_->isVisible() && mask_->isTouchEnabled()) {
        setVisible(false);
    }
    return false;
}
