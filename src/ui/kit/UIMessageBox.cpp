/*
 * Builds a message box with one or two buttons and reports the pressed one to the caller through a
 * target and member function pointer. ShowMessageBox attaches a new box to the main layer, and
 * show then fills it in and makes it visible. A button either calls its handler at once and leaves
 * the box open, or notes the choice in pending_ and hides the box; on_leave_finish then calls the
 * handler and removes the box. In between, the box holds references to the targets, except where
 * that would tie it to its own parents.
 */
#include "ui/kit/UIMessageBox.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/node.h"
#include "engine/ui/image_view.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"

namespace {
const char* const kBackPicture = "common/messagebox/back.png";
const char* const kTitlePicture = "common/messagebox/title.png";
const char* const kOkPicture = "common/messagebox/btn_ok.png";
const char* const kCancelPicture = "common/messagebox/btn_cancel.png";
const char* const kOkFont = "common/messagebox/ok.fnt";
const char* const kCancelFont = "common/messagebox/cancel.fnt";
const char* const kClickSound = "sound/click.mp3";
const char* const kDefaultTitle = "提示";
const char* const kDefaultOk = "确定";
const char* const kDefaultCancel = "取消";
const engine::Color3B kMessageColour(121, 57, 21);
const engine::Vec2 kLabelOnButton(0, 3);

std::string common_file(const char* name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// The walk starts at the node itself, so a node counts as its own ancestor. A target that is not
// in the parent chain gives false.
bool is_ancestor(const engine::Ref* target, const engine::Node* node) {
    for (const engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (n == target) {
            return true;
        }
    }
    return false;
}
}  // namespace

UIMessageBox::~UIMessageBox() {
    // Covers a box destroyed without having finished its leave; after a normal leave the slots are
    // already empty.
    drop_targets();
}

UIMessageBox* UIMessageBox::ShowMessageBox(std::string text, std::string title, int kind, std::string ok_text,
                                           std::string cancel_text, engine::Ref* ok_target,
                                           SEL_MessageBox ok_handler, engine::Ref* cancel_target,
                                           SEL_MessageBox cancel_handler, int user_int, void* user_ptr) {
    if (UIBaseView::main_root() == nullptr) {
        return nullptr;
    }
    UIMessageBox* box = engine::createAutoreleased<UIMessageBox>();
    if (box == nullptr) return nullptr;
    // Attaching must come before show: hold_targets walks the parent chain, and on an unattached
    // box it would not recognise a target above it and would retain it.
    UIBaseView::attach_to_main(box);
    box->setLocalZOrder(class_tools::get_index());
    box->show(std::move(text), std::move(title), kind, std::move(ok_text), std::move(cancel_text), ok_target,
              ok_handler, cancel_target, cancel_handler, user_int, user_ptr);
    return box;
}

bool UIMessageBox::init() {
    if (!UIPopups::init()) {
        return false;
    }
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(common_file(kBackPicture));
    close_->setVisible(false);

    engine::ui::ImageView* title = engine::ui::ImageView::create(common_file(kTitlePicture));
    message_ = engine::ui::Text::create();
    ok_ = UIButtonEx::create();
    cancel_ = UIButtonEx::create();
    ok_label_ = engine::ui::TextBMFont::create();
    cancel_label_ = engine::ui::TextBMFont::create();
    if (title == nullptr || message_ == nullptr || ok_ == nullptr || cancel_ == nullptr || ok_label_ == nullptr ||
        cancel_label_ == nullptr) {
        return false;
    }
    title->setPosition(engine::Vec2(0, kHeight / 2 - kTitleInset));
    addChild(title);

    message_->setFontSize(kMessageFontSize);
    message_->setColor(kMessageColour);
    message_->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    message_->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    message_->setTextAreaSize(engine::Size(kMessageWidth, kMessageHeight));
    message_->setText("");
    message_->setPosition(engine::Vec2(0, kMessageY));
    addChild(message_);

    ok_->loadTextureNormal(common_file(kOkPicture));
    ok_->addTouchEventListener(this, &UIMessageBox::on_btn_ok);
    ok_->setPosition(engine::Vec2(-kButtonX, kButtonY));
    ok_->setPressedActionEnabled(true);
    addChild(ok_);
    ok_label_->setFntFile(common_file(kOkFont));
    ok_label_->setPosition(kLabelOnButton);
    ok_->addChild(ok_label_);

    cancel_->loadTextureNormal(common_file(kCancelPicture));
    cancel_->addTouchEventListener(this, &UIMessageBox::on_btn_cancel);
    cancel_->setPosition(engine::Vec2(kButtonX, kButtonY));
    cancel_->setPressedActionEnabled(true);
    addChild(cancel_);
    cancel_label_->setFntFile(common_file(kCancelFont));
    cancel_label_->setPosition(kLabelOnButton);
    cancel_->addChild(cancel_label_);
    return true;
}

void UIMessageBox::show(std::string text, std::string title, int kind, std::string ok_text,
                        std::string cancel_text, engine::Ref* ok_target, SEL_MessageBox ok_handler,
                        engine::Ref* cancel_target, SEL_MessageBox cancel_handler, int user_int,
                        void* user_ptr) {
    title_ = title.empty() ? kDefaultTitle : title;
    if (ok_text.empty()) {
        ok_text = kDefaultOk;
    }
    if (cancel_text.empty()) {
        cancel_text = kDefaultCancel;
    }

    ok_->setVisible(false);
    cancel_->setVisible(false);
    // The kind sets the layout here and the closing rule in ok_closes and cancel_closes. Kinds 0
    // and 2 show OK alone, 1, 3, 4 and 5 show both buttons, and other values show OK alone at its
    // own height.
    switch (kind) {
        case 0:
        case 2:
            ok_->setVisible(true);
            ok_->setPosition(engine::Vec2(0, kButtonY));
            cancel_->setPosition(engine::Vec2(0, kHiddenCancelY));
            break;
        case 1:
        case 3:
        case 4:
        case 5:
            ok_->setVisible(true);
            ok_->setPosition(engine::Vec2(-kButtonX, kButtonY));
            cancel_->setVisible(true);
            cancel_->setPosition(engine::Vec2(kButtonX, kButtonY));
            break;
        default:
            ok_->setVisible(true);
            ok_->setPosition(engine::Vec2(0, kOtherKindY));
            cancel_->setPosition(engine::Vec2(0, kHiddenCancelY));
            break;
    }

    // Lets go of the targets of an earlier show on the same box before the slots are filled again
    // by hold_targets, which does not release what they contain.
    drop_targets();
    ok_target_ = ok_target;
    ok_handler_ = ok_handler;
    cancel_target_ = cancel_target;
    cancel_handler_ = cancel_handler;
    user_int_ = user_int;
    user_ptr_ = user_ptr;
    kind_ = kind;
    message_text_ = text;
    hold_targets();

    message_->setText(text);
    ok_label_->setText(ok_text);
    cancel_label_->setText(cancel_text);
    setVisible(true);
}

// Kind 3, for example, stays open on OK and closes on cancel, kind 4 does the reverse, and kind 5
// stays open on both. Where a button does not close the box, its handler may run again on each
// tap.
bool UIMessageBox::ok_closes() const {
    return kind_ != 2 && kind_ != 3 && kind_ != 5;
}

bool UIMessageBox::cancel_closes() const {
    return kind_ != 4 && kind_ != 5;
}

void UIMessageBox::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    class_tools::play_effect(common_file(kClickSound));
    if (ok_closes()) {
        // Must be noted before hiding, since on_leave_finish reads it to pick the handler. A box
        // hidden by other means has kNone there and calls neither handler.
        pending_ = kOk;
        setVisible(false);
    } else {
        call(ok_target_, ok_handler_);
    }
}

void UIMessageBox::on_btn_cancel(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    class_tools::play_effect(common_file(kClickSound));
    if (cancel_closes()) {
        pending_ = kCancel;
        setVisible(false);
    } else {
        call(cancel_target_, cancel_handler_);
    }
}

void UIMessageBox::on_leave_finish() {
    // The handler may open another box or tear down the caller: keep this
    // box alive until it has removed itself.
    retain();
    const int pending = pending_;
    // Cleared before the handler runs, so that a second pass through here caused by the handler
    // does not call it again.
    pending_ = kNone;
    if (pending == kCancel) {
        call(cancel_target_, cancel_handler_);
    } else if (pending == kOk) {
        call(ok_target_, ok_handler_);
    }
    UIPopups::on_leave_finish();
    removeFromParent();
    // Comes after the handler call, so the held targets stay alive while their code runs.
    drop_targets();
    ok_target_ = nullptr;
    cancel_target_ = nullptr;
    // May destroy the box, so no member can be touched after it.
    release();
}

bool UIMessageBox::page_context(int& id, std::string& text) {
    id = kind_;
    text = class_tools::utf2gbk(message_text_);
    return true;
}

void UIMessageBox::call(engine::Ref* target, SEL_MessageBox handler) {
    // A button with no target or no handler is valid and simply does nothing more. Both handlers
    // get the same user values; user_ptr_ is passed on as it came and is not kept alive by the
    // box.
    if (target != nullptr && handler != nullptr) {
        (target->*handler)(user_int_, user_ptr_);
    }
}

void UIMessageBox::hold_targets() {
    engine::Ref* targets[2] = {ok_target_, cancel_target_};
    for (int i = 0; i < 2; ++i) {
        engine::Ref* t = targets[i];
        // A parent owns the box, so retaining an ancestor, or the box itself, would form a cycle
        // that keeps both alive. A target shared by both buttons is retained once: held_[0] has
        // it, held_[1] stays null, and drop_targets releases it once.
        if (t == nullptr || t == this || is_ancestor(t, this) || (i == 1 && t == held_[0])) {
            continue;
        }
        t->retain();
        held_[i] = t;
    }
}

void UIMessageBox::drop_targets() {
    for (engine::Ref*& t : held_) {
        if (t != nullptr) {
            engine::Ref* held = t;
            // The slot is emptied before the release because that may destroy the target and lead
            // back here; the inner call then finds null and does not release twice.
            t = nullptr;
            held->release();
        }
    }
}
