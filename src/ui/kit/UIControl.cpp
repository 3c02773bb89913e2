/*
 * Implements a popup with tabs and a tab button with a selected look. BindBtnToPanel() ties a
 * button and a page to one id, which is the tag of both and the key in the page map, so a touch
 * leads from the button's tag to its page. SwitchItem() moves the selection, calling leave on the
 * old page and then enter on the new one; the popup's own start and finish make the same calls for
 * the current page. Selection is expressed through the bright flag: the chosen tab is the one that
 * is not bright.
 */
#include "ui/kit/UIControl.h"

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"

namespace {
const char* const kBackPicture = "common/control/back.png";
const char* const kTabNormal = "common/control/control_btn_1.png";
const char* const kTabSelected = "common/control/control_btn_2.png";
const char* const kArmatureFile = "ani/ani_button_top/xinbandt_xuanzhonganniu.json";
const char* const kArmatureName = "xinbandt_xuanzhonganniu";
const char* const kClickSound = "sound/click.mp3";
const engine::Vec2 kTipPosition(-75, 26);

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}
}  // namespace

// ---- UIControl ----------------------------------------------------------------------

bool UIControl::init() {
    if (!UIPopups::init()) {
        return false;
    }
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(common_file(kBackPicture));
    return true;
}

UIPopupItem* UIControl::get_page(int id) const {
    // An id without a page gives null, and callers rely on this when current_tab_ has no page yet.
    auto it = pages_.find(id);
    return it == pages_.end() ? nullptr : it->second;
}

bool UIControl::page_context(int& id, std::string& text) {
    id = current_tab_;
    text.clear();
    return true;
}

void UIControl::InsertItem(int id, std::string normal, std::string disabled, UIPopupItem* page) {
    // The first page bound to an id stays; a repeated id is turned away before a button is created
    // for it.
    if (pages_.count(id) != 0) {
        return;
    }
    UIButtonEx* button = UIButtonEx::create();
    if (button == nullptr) {
        return;
    }
    button->loadTextureNormal(normal);
    // SwitchItem() makes the chosen tab not bright, so this texture is its selected look.
    button->loadTextureDisabled(disabled);
    BindBtnToPanel(id, button, page);
}

void UIControl::BindBtnToPanel(int id, UIButtonEx* button, UIPopupItem* page) {
    if (button == nullptr || page == nullptr || pages_.count(id) != 0) {
        return;
    }
    button->addTouchEventListener(this, &UIControl::on_btn_item);
    button->setTag(id);
    button->setBright(true);
    button->setTouchEnabled(true);
    back_->addChild(button, kTabZOrder);
    buttons_.push_back(button);

    const engine::Size size = getSize();
    // Positions count from the centre of the popup: -width / 2 is the left edge and -height / 2
    // the bottom.
    page->setPosition(engine::Vec2(-size.width / 2 + kPageLeft, -size.height / 2));
    page->setTag(id);
    // A page stays hidden until SwitchItem() or on_enter_start() shows it.
    page->setVisible(false);
    back_->addChild(page, kPageZOrder);
    pages_[id] = page;

    const int top = static_cast<int>(size.height / 2 - kTabTop);
    // The whole column is laid out again at each binding, in binding order: the first tab stands
    // at top and the third, with i = 2, two spacings below it.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setPosition(
            engine::Vec2(-size.width / 2 + kTabLeft, static_cast<float>(top) - kTabSpacing * static_cast<float>(i)));
    }
}

void UIControl::SwitchItem(int id, int argument) {
    auto it = pages_.find(id);
    // An unknown id leaves the tabs and the current page as they were.
    if (it == pages_.end()) {
        return;
    }
    for (UIButtonEx* button : buttons_) {
        if (button->getTag() == id) {
            current_button_ = button;
            button->setBright(false);
            // The chosen tab stops taking touches, so tapping it again does not re-enter its page.
            button->setTouchEnabled(false);
        } else {
            button->setBright(true);
            button->setTouchEnabled(true);
        }
    }
    // Switching to the current id still runs leave and then enter on the same page, which lets a
    // caller enter it anew with another argument.
    if (UIPopupItem* old = get_page(current_tab_)) {
        old->setVisible(false);
        old->on_item_leave();
    }
    // Set ahead of the calls below, so that page_context() already reports the new tab if it is
    // asked during them.
    current_tab_ = id;
    it->second->setVisible(true);
    it->second->on_item_enter(argument);
    class_action_manager::page_start(this);
}

void UIControl::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Acting at the end of the touch gives one sound and one switch per tap, not one for each
    // touch phase.
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    class_tools::play_effect(common_file(kClickSound));
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node != nullptr) {
        SwitchItem(node->getTag(), 0);
    }
}

void UIControl::on_enter_start() {
    if (UIPopupItem* page = get_page(current_tab_)) {
        page->setVisible(true);
        page->on_item_enter(0);
    }
    UIPopups::on_enter_start();
}

void UIControl::on_leave_finish() {
    if (UIPopupItem* page = get_page(current_tab_)) {
        // The page gets its leave call before the base class finishes, and unlike in SwitchItem()
        // it is not hidden here.
        page->on_item_leave();
    }
    UIPopups::on_leave_finish();
}

// ---- UIControlBtn -------------------------------------------------------------------

UIControlBtn::UIControlBtn() {
    registered_ = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(common_file(kArmatureFile));
}

UIControlBtn::~UIControlBtn() {
    // The file info is removed only if this object's own add returned true, so adds and removes
    // stay paired when several buttons exist.
    if (registered_) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(common_file(kArmatureFile));
    }
}

UIControlBtn* UIControlBtn::create() {
    return engine::createAutoreleased<UIControlBtn>();
}

bool UIControlBtn::init() {
    if (!UIButtonEx::init()) {
        return false;
    }
    loadTextureNormal(common_file(kTabNormal));
    loadTextureDisabled(common_file(kTabSelected));
    if (tip != nullptr) {
        tip->setPosition(kTipPosition);
    }
    animation_ = engine::Armature::create(kArmatureName);
    // A missing animation is not a failure: the button works without it, and setBright() checks
    // for null.
    if (animation_ != nullptr) {
        // Plain nodes are placed from the button's bottom-left corner.
        const engine::Size size = getContentSize();
        animation_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        animation_->setVisible(false);
        addNode(animation_);
    }
    normal_label_ = engine::ui::ImageView::create();
    selected_label_ = engine::ui::ImageView::create();
    if (normal_label_ == nullptr || selected_label_ == nullptr) {
        // Both pointers are cleared because other methods test them; otherwise one could keep
        // pointing at a label that was created but never added as a child.
        normal_label_ = nullptr;
        selected_label_ = nullptr;
        return false;
    }
    addChild(normal_label_);
    addChild(selected_label_);
    return true;
}

void UIControlBtn::set_loadtextures_imageview(std::string normal, std::string selected) {
    if (normal_label_ != nullptr) normal_label_->loadTexture(normal);
    if (selected_label_ != nullptr) selected_label_->loadTexture(selected);
}

void UIControlBtn::setBright(bool bright) {
    UIButtonEx::setBright(bright);
    // The labels are null until the end of init(), so a call before then affects just the base
    // button.
    if (normal_label_ == nullptr || selected_label_ == nullptr) {
        return;
    }
    normal_label_->setVisible(bright);
    selected_label_->setVisible(!bright);
    if (animation_ == nullptr) {
        return;
    }
    if (bright) {
        animation_->getAnimation()->stop();
        animation_->setVisible(false);
    } else {
        // Playback starts at the first movement on each call with false, and the animation stays
        // visible until the tab turns bright again.
        animation_->getAnimation()->playWithIndex(0);
        animation_->setVisible(true);
    }
}
