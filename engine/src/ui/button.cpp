/*
 * Implements a push button and a check box as stacks of picture nodes, with one or more shown at a
 * time. The button has normal, pressed and disabled pictures plus a title; the check box has
 * backgrounds and cross marks. Loading a picture may change the widget's size, a size change
 * recomputes the scale of every picture, and a press-state change decides which are visible. The
 * button remembers each picture's resting scale, because its press zoom starts from there and must
 * return to it.
 */
#include "engine/ui/button.h"

#include "engine/actions.h"
#include "engine/ui/scale9_sprite.h"
#include "engine/ui/text.h"

namespace engine {
namespace ui {

namespace {
// Both values are negative, which leaves zero and above to children added by users of the button;
// the title sits one step over the pictures.
constexpr int kPictureZ = -2;
constexpr int kTitleZ = -1;
constexpr float kZoomDuration = 0.05f;
}  // namespace

// By default the button takes its size from the normal picture, and the pictures are drawn
// unscaled.
Button::Button() { ignoreSize_ = true; }

Button* Button::create() { return createAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    return createAutoreleased<Button>(normal, pressed, disabled, type);
}

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    normalRenderer_ = Scale9Sprite::create();
    pressedRenderer_ = Scale9Sprite::create();
    disabledRenderer_ = Scale9Sprite::create();
    titleRenderer_ = TextNode::create();
    if (!normalRenderer_ || !pressedRenderer_ || !disabledRenderer_ || !titleRenderer_) {
        return false;
    }
    titleRenderer_->setFontSize(14.0f);
    titleRenderer_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // The explicit Node:: calls the base version, so an override of addChild further down the
    // class chain does not run for these internal parts.
    Node::addChild(normalRenderer_, kPictureZ);
    Node::addChild(pressedRenderer_, kPictureZ);
    Node::addChild(disabledRenderer_, kPictureZ);
    Node::addChild(titleRenderer_, kTitleZ);
    // The button starts in its normal look, so the other two pictures are hidden before anything
    // is loaded.
    pressedRenderer_->setVisible(false);
    disabledRenderer_->setVisible(false);
    setTouchEnabled(true);
    onSizeChanged();
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!init()) {
        return false;
    }
    loadTextures(normal, pressed, disabled, type);
    return true;
}

std::string Button::getDescription() const { return "Button"; }

// The result says whether a picture was really loaded. Callers keep it in the loaded flags, which
// decide if a state shows its own picture or falls back to the normal one.
bool Button::loadInto(Scale9Sprite* renderer, const std::string& file, TextureResType type) {
    if (type == TextureResType::PLIST) {
        return renderer->initWithSpriteFrameName(file);
    }
    return renderer->initWithFile(file);
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    // An empty name leaves that state's current picture alone, so a caller can replace just one of
    // the three.
    if (!normal.empty()) loadTextureNormal(normal, type);
    if (!pressed.empty()) loadTexturePressed(pressed, type);
    if (!disabled.empty()) loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    if (!normalRenderer_ || file.empty()) return;
    normalLoaded_ = loadInto(normalRenderer_, file, type);
    // The normal picture alone gives the button its natural size, so loading it has to update the
    // content size. The pressed and disabled loaders only need to fit their new picture to the
    // size already there.
    updateContentSizeWithRendererSize();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    if (!pressedRenderer_ || file.empty()) return;
    pressedLoaded_ = loadInto(pressedRenderer_, file, type);
    onSizeChanged();
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    if (!disabledRenderer_ || file.empty()) return;
    disabledLoaded_ = loadInto(disabledRenderer_, file, type);
    onSizeChanged();
}

void Button::setScale9Enabled(bool enabled) {
    // A repeated call must stop here: enabling twice would overwrite the saved size mode with the
    // false set by the first call, and disabling could then no longer restore it.
    if (enabled == scale9Enabled_ || !normalRenderer_) {
        return;
    }
    scale9Enabled_ = enabled;
    for (Scale9Sprite* r : {normalRenderer_, pressedRenderer_, disabledRenderer_}) {
        r->setScale9Enabled(enabled);
    }
    if (enabled) {
        // Nine-patch stretching needs an explicit size, so following the picture's size is turned
        // off and the former choice saved. A button that had it on gets it back when the mode is
        // disabled.
        prevIgnoreSize_ = ignoreSize_;
        ignoreContentAdaptWithSize(false);
    } else {
        ignoreContentAdaptWithSize(prevIgnoreSize_);
    }
}

void Button::setCapInsets(const Rect& insets) {
    setCapInsetsNormalRenderer(insets);
    setCapInsetsPressedRenderer(insets);
    setCapInsetsDisabledRenderer(insets);
}

void Button::setCapInsetsNormalRenderer(const Rect& insets) {
    if (normalRenderer_) normalRenderer_->setCapInsets(insets);
}
void Button::setCapInsetsPressedRenderer(const Rect& insets) {
    if (pressedRenderer_) pressedRenderer_->setCapInsets(insets);
}
void Button::setCapInsetsDisabledRenderer(const Rect& insets) {
    if (disabledRenderer_) disabledRenderer_->setCapInsets(insets);
}

// ---- Title ---------------------------------------------------------------------

void Button::setTitleText(const std::string& text) {
    // Until init has made the title node, the title setters do nothing and the getters return a
    // default: an empty string, white or size 0.
    if (titleRenderer_) titleRenderer_->setString(text);
}
std::string Button::getTitleText() const { return titleRenderer_ ? titleRenderer_->getString() : std::string(); }
void Button::setTitleColor(const Color3B& color) {
    if (titleRenderer_) titleRenderer_->setColor(color);
}
Color3B Button::getTitleColor() const { return titleRenderer_ ? titleRenderer_->getColor() : Color3B::WHITE; }
void Button::setTitleFontSize(float size) {
    if (titleRenderer_) titleRenderer_->setFontSize(size);
}
float Button::getTitleFontSize() const { return titleRenderer_ ? titleRenderer_->getFontSize() : 0.0f; }
void Button::setTitleFontName(const std::string& name) {
    if (titleRenderer_) titleRenderer_->setFontName(name);
}
std::string Button::getTitleFontName() const {
    return titleRenderer_ ? titleRenderer_->getFontName() : std::string();
}

// ---- Size ------------------------------------------------------------------------

Size Button::getVirtualRendererSize() const {
    return normalRenderer_ ? normalRenderer_->getOriginalSize() : Size::ZERO;
}

Node* Button::getVirtualRenderer() {
    // Follows the same fallbacks as the press-state methods: a state without a loaded picture is
    // represented by the normal one.
    if (!bright_) return disabledLoaded_ ? disabledRenderer_ : normalRenderer_;
    if (highlighted_ && pressedLoaded_) return pressedRenderer_;
    return normalRenderer_;
}

Vec2 Button::fit(Scale9Sprite* renderer) const {
    const Size& size = getContentSize();
    if (scale9Enabled_) {
        // In nine-patch mode the renderer itself is resized, so its node scale stays 1. This makes
        // fit more than a query: it changes the renderer.
        renderer->setPreferredSize(size);
        return Vec2(1.0f, 1.0f);
    }
    Size picture = renderer->getOriginalSize();
    // A picture with no size, such as one not loaded yet, must not reach the division below.
    if (ignoreSize_ || picture.width <= 0 || picture.height <= 0) {
        return Vec2(1.0f, 1.0f);
    }
    // Each axis is scaled on its own, so proportions may change. A 100 x 50 picture in a 200 x 50
    // button gives (2, 1).
    return Vec2(size.width / picture.width, size.height / picture.height);
}

void Button::onSizeChanged() {
    if (!normalRenderer_) {
        return;
    }
    normalScale_ = fit(normalRenderer_);
    pressedScale_ = fit(pressedRenderer_);
    disabledScale_ = fit(disabledRenderer_);
    // A zoom still running would carry on towards a scale worked out for the old size. The
    // disabled picture is never zoomed, so it has no action to stop.
    normalRenderer_->stopAllActions();
    pressedRenderer_->stopAllActions();
    normalRenderer_->setScale(normalScale_.x, normalScale_.y);
    pressedRenderer_->setScale(pressedScale_.x, pressedScale_.y);
    disabledRenderer_->setScale(disabledScale_.x, disabledScale_.y);
    for (Scale9Sprite* r : {normalRenderer_, pressedRenderer_, disabledRenderer_}) {
        placeRenderer(r);
    }
    const Size& size = getContentSize();
    titleRenderer_->setPosition(Vec2(size.width / 2, size.height / 2));
}

// ---- Press states ------------------------------------------------------------------

void Button::showOnly(Scale9Sprite* renderer) {
    normalRenderer_->setVisible(renderer == normalRenderer_);
    pressedRenderer_->setVisible(renderer == pressedRenderer_);
    disabledRenderer_->setVisible(renderer == disabledRenderer_);
}

void Button::onPressStateChangedToNormal() {
    // A null normal renderer means init has not got far enough; the press-state methods then have
    // nothing to show.
    if (!normalRenderer_) return;
    showOnly(normalRenderer_);
    // Without the press zoom, switching the visible picture is all there is to do, since no scale
    // was changed.
    if (!pressedActionEnabled_) {
        return;
    }
    normalRenderer_->stopAllActions();
    pressedRenderer_->stopAllActions();
    titleRenderer_->stopAllActions();
    // The normal picture shrinks back over kZoomDuration from wherever the zoom had got to. The
    // pressed picture is hidden by now, so it is reset at once and starts from its resting scale
    // at the next press.
    normalRenderer_->runAction(ScaleTo::create(kZoomDuration, normalScale_.x, normalScale_.y));
    pressedRenderer_->setScale(pressedScale_.x, pressedScale_.y);
    titleRenderer_->runAction(ScaleTo::create(kZoomDuration, 1.0f));
}

void Button::onPressStateChangedToPressed() {
    if (!normalRenderer_) return;
    // Without a pressed picture the normal one stays visible and is zoomed in its place, so base
    // below has to come from the same picture as shown.
    Scale9Sprite* shown = pressedLoaded_ ? pressedRenderer_ : normalRenderer_;
    showOnly(shown);
    if (!pressedActionEnabled_) {
        return;
    }
    Vec2 base = pressedLoaded_ ? pressedScale_ : normalScale_;
    normalRenderer_->stopAllActions();
    pressedRenderer_->stopAllActions();
    titleRenderer_->stopAllActions();
    // The zoom is added to the resting scale, not multiplied by it. With a resting scale of (2, 1)
    // and a zoomScale_ of 0.1 the picture goes to (2.1, 1.1), and the title goes to 1.1.
    shown->runAction(ScaleTo::create(kZoomDuration, base.x + zoomScale_, base.y + zoomScale_));
    titleRenderer_->runAction(ScaleTo::create(kZoomDuration, 1.0f + zoomScale_));
}

void Button::onPressStateChangedToDisabled() {
    if (!normalRenderer_) return;
    showOnly(disabledLoaded_ ? disabledRenderer_ : normalRenderer_);
    // Disabling may interrupt a zoom, so actions are stopped and scales put back at once, whether
    // or not the press zoom is enabled. Otherwise the normal picture, which may stand in here,
    // could stay enlarged.
    normalRenderer_->stopAllActions();
    pressedRenderer_->stopAllActions();
    titleRenderer_->stopAllActions();
    normalRenderer_->setScale(normalScale_.x, normalScale_.y);
    pressedRenderer_->setScale(pressedScale_.x, pressedScale_.y);
    titleRenderer_->setScale(1.0f);
}

// ---- CheckBox ----------------------------------------------------------------------

CheckBox::CheckBox() { ignoreSize_ = true; }

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& backgroundSelected,
                           const std::string& cross, const std::string& backgroundDisabled,
                           const std::string& crossDisabled, TextureResType type) {
    CheckBox* box = create();
    if (box) {
        // The results of the single loads are not passed on, so a box is returned even if a
        // picture could not be loaded.
        box->loadTextures(background, backgroundSelected, cross, backgroundDisabled, crossDisabled, type);
    }
    return box;
}

bool CheckBox::init() {
    if (!Widget::init()) {
        return false;
    }
    background_ = Scale9Sprite::create();
    backgroundSelected_ = Scale9Sprite::create();
    cross_ = Scale9Sprite::create();
    backgroundDisabled_ = Scale9Sprite::create();
    crossDisabled_ = Scale9Sprite::create();
    if (!background_ || !backgroundSelected_ || !cross_ || !backgroundDisabled_ || !crossDisabled_) {
        return false;
    }
    // The three backgrounds share one level, and both crosses lie a level above, so a mark is
    // drawn over whichever background shows.
    Node::addChild(background_, -2);
    Node::addChild(backgroundSelected_, -2);
    Node::addChild(backgroundDisabled_, -2);
    Node::addChild(cross_, -1);
    Node::addChild(crossDisabled_, -1);
    setTouchEnabled(true);
    updateLook();
    return true;
}

std::string CheckBox::getDescription() const { return "CheckBox"; }

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    if (!background_) return;
    auto load = [type](Scale9Sprite* r, const std::string& file) {
        // An empty name keeps the picture that is already there.
        if (file.empty()) return;
        if (type == TextureResType::PLIST) {
            r->initWithSpriteFrameName(file);
        } else {
            r->initWithFile(file);
        }
    };
    load(background_, background);
    load(backgroundSelected_, backgroundSelected);
    load(cross_, cross);
    load(backgroundDisabled_, backgroundDisabled);
    load(crossDisabled_, crossDisabled);
    // The size comes from the plain background, so it is updated once after all five loads.
    updateContentSizeWithRendererSize();
    updateLook();
}

void CheckBox::setSelected(bool selected) {
    // Changes the mark without running the callback; only a tap, through releaseUpEvent, reports a
    // change.
    selected_ = selected;
    updateLook();
}

void CheckBox::releaseUpEvent() {
    // The state flips before the callback runs, so the event names the new state: tapping an empty
    // box sends SELECTED.
    setSelected(!selected_);
    if (callback_) {
        retain();
        // A copy is called, so the callback may replace callback_ while it is running.
        auto f = callback_;
        f(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
        release();
    }
    Widget::releaseUpEvent();
}

void CheckBox::updateLook() {
    if (!background_) return;
    bool disabled = !bright_;
    // A press shows the selected background only if it has a picture; otherwise the plain one
    // stays, so the box does not vanish under the finger. The cross depends on selected_ and
    // bright_, not on the press.
    bool pressedLook = pressed_ && backgroundSelected_->hasPicture();
    background_->setVisible(!disabled && !pressedLook);
    backgroundSelected_->setVisible(!disabled && pressedLook);
    backgroundDisabled_->setVisible(disabled);
    cross_->setVisible(selected_ && !disabled);
    crossDisabled_->setVisible(selected_ && disabled);
}

void CheckBox::onPressStateChangedToNormal() {
    pressed_ = false;
    updateLook();
}
void CheckBox::onPressStateChangedToPressed() {
    pressed_ = true;
    updateLook();
}
void CheckBox::onPressStateChangedToDisabled() {
    pressed_ = false;
    updateLook();
}

Size CheckBox::getVirtualRendererSize() const { return background_ ? background_->getOriginalSize() : Size::ZERO; }

Node* CheckBox::getVirtualRenderer() { return background_; }

void CheckBox::onSizeChanged() {
    if (!background_) return;
    const Size& size = getContentSize();
    for (Scale9Sprite* r : {background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_}) {
        // Each picture is scaled from its own size, so pictures of different sizes end up filling
        // the same box. In a 40 x 40 box, a 20 x 20 picture gets scale 2 and a 40 x 40 one gets
        // scale 1.
        Size picture = r->getOriginalSize();
        if (ignoreSize_ || picture.width <= 0 || picture.height <= 0) {
            r->setScale(1.0f);
        } else {
            r->setScale(size.width / picture.width, size.height / picture.height);
        }
        placeRenderer(r);
    }
}

}  // namespace ui
}  // namespace engine
