/*
 * Keeps one console under the main layer and ties together its widgets, its script and one waiting
 * request. Most calls turn on handle_: start() fills it, 0 means that the console has no script
 * running, and stop_script() sets it back to 0. A request travels from run_rule() to the script
 * and returns through call_back() to the asker's handler. While it waits, pending_target_ holds
 * one reference to the asker, which call_back(), a newer request or drop_pending() gives back.
 */
#include "features/tester/UIServer.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/script_host_port.h"
#include "engine/director.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"

namespace {

// Set by the constructor, so it names a console before that has a parent. A console whose init
// fails clears it again as it is destroyed. Code that hands the console out goes through
// console_under_main().
UIServer* g_console = nullptr;

// The circle and the script layout are placed from the console's lower-left corner, the return and
// close buttons from the panel's centre.
const engine::Vec2 kCirclePosition(50, 50);
const engine::Vec2 kReturnPosition(210, 200);
const engine::Vec2 kClosePosition(285, 200);
const engine::Vec2 kScriptLayoutPosition(150, 50);
const engine::Size kScriptLayoutSize(100, 100);
const char* const kRuleFunction = "on_url_rule";
const char* const kBackFunction = "on_click_back";

bool in_lobby() { return get_share_global_data()->get_curr_scene() == UIServer::kLobbyScene; }

UIServer* console_under_main() {
    return g_console != nullptr && UIBaseView::is_under_main(g_console) ? g_console : nullptr;
}

}  // namespace

UIServer::UIServer() { g_console = this; }

// Covers a console that goes down with its scene as well: both calls do nothing when the script
// was already stopped or no request waits. A dropped asker gets no answer.
UIServer::~UIServer() {
    stop_script();
    drop_pending();
    if (g_console == this) g_console = nullptr;
}

UIServer* UIServer::create() {
    auto* console = new UIServer();
    if (!console->init()) {
        console->release();
        return nullptr;
    }
    // The reference from new passes to the pool, so the caller must attach the console before the
    // pool is drained.
    console->autorelease();
    return console;
}

bool UIServer::init() {
    if (!engine::ui::Layout::init()) return false;
    package_id_ = kPackageId;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(visible);
    setAnchorPoint(engine::Vec2(0, 0));
    setPosition(engine::Vec2(0, 0));

    mask_ = engine::ui::ImageView::create(popup_kit::common_file("common/mask.png"));
    if (mask_ == nullptr) return false;
    mask_->setScale9Enabled(true);
    mask_->setSize(visible);
    mask_->setAnchorPoint(engine::Vec2(0, 0));
    mask_->setPosition(engine::Vec2(0, 0));
    mask_->setTouchEnabled(true);
    // The mask shares the circle's handler. It is visible only while the console is unfolded, so a
    // tap on it plays the click and changes nothing else.
    mask_->addTouchEventListener(this, &UIServer::on_btn_circle);
    addChild(mask_);

    circle_ = popup_kit::add_button(this, "scene_room/btn_rule.png", kCirclePosition, false);
    panel_ = popup_kit::add_picture(this, "common/popups/back.png", engine::Vec2(visible.width / 2, visible.height / 2));
    if (circle_ == nullptr || panel_ == nullptr) return false;
    circle_->addTouchEventListener(this, &UIServer::on_btn_circle);
    // A picture places its children from its centre.
    small_ = popup_kit::add_button(panel_, "scene_room/btn_return.png", kReturnPosition, false);
    close_ = popup_kit::add_button(panel_, "common/popups/btn_close.png", kClosePosition, false);
    if (small_ == nullptr || close_ == nullptr) return false;
    small_->addTouchEventListener(this, &UIServer::on_btn_small);
    close_->addTouchEventListener(this, &UIServer::on_btn_close);

    script_layout_ = engine::ui::Layout::create();
    if (script_layout_ == nullptr) return false;
    script_layout_->setSize(kScriptLayoutSize);
    script_layout_->setAnchorPoint(engine::Vec2(0, 0));
    script_layout_->setPosition(kScriptLayoutPosition);
    addChild(script_layout_);

    // With the panel and the script layout still visible, this is neither the folded nor the open
    // state; show() settles it by folding.
    mask_->setVisible(false);
    circle_->setVisible(false);
    return true;
}

void UIServer::ShowServer() {
    if (!in_lobby()) return;
    UIServer* console = console_under_main();
    if (console == nullptr) {
        console = create();
        if (console == nullptr) return;
        UIBaseView::attach_to_main(console);
        if (!UIBaseView::is_under_main(console)) return;  // no main layer: the pool frees it
    }
    console->setLocalZOrder(class_tools::get_index());
    console->show();
}

UIServer* UIServer::Instance() {
    if (!in_lobby()) return nullptr;
    if (UIServer* console = console_under_main()) return console;
    UIServer* console = create();
    if (console == nullptr) return nullptr;
    UIBaseView::attach_to_main(console);
    // A console that found no main layer is not handed out, although g_console names it until the
    // pool lets it go.
    return UIBaseView::is_under_main(console) ? console : nullptr;
}

UIServer* UIServer::Running() {
    if (!in_lobby()) return nullptr;
    UIServer* console = console_under_main();
    // A console made by Instance() alone has handle 0 and does not count as running.
    return console != nullptr && console->handle_ != 0 ? console : nullptr;
}

void UIServer::show() {
    // A running script is kept when the console is shown again; if start() left the handle at 0,
    // the next show() tries once more.
    if (handle_ == 0) start();
    setVisible(true);
    set_folded(true);
}

void UIServer::start() {
    handle_ = get_share_global_data()->start_script_engine(package_id_, script_layout_, start_text_);
}

int UIServer::run_rule(engine::Ref* target, rule_answer handler, int a, int b, int c, int d) {
    // The asker is stored before the script runs, so that an answer given
    // from inside on_url_rule reaches it. Only the console's own script is
    // asked; when it does not run (not started, or another feature's script
    // holds the engine) or defines no on_url_rule, nothing is sent and the
    // request waiting before stays as it was.
    if (handle_ == 0) return 1;
    engine::Ref* earlier_target = pending_target_;
    const rule_answer earlier_handler = pending_handler_;
    // Taken before the earlier reference is given back: when the same object asks twice, it holds
    // two references for a moment and never drops to none in between.
    if (target != nullptr) target->retain();
    pending_target_ = target;
    pending_handler_ = handler;
    const bool sent = script_host_port::call_numbers(handle_, kRuleFunction, {a, b, c, d});
    if (!sent) {
        if (pending_target_ == target) {
            pending_target_ = earlier_target;
            pending_handler_ = earlier_handler;
            // The earlier asker is back in its place together with its reference, so the release
            // further down must not touch it.
            earlier_target = nullptr;
        }
        if (target != nullptr) target->release();
    }
    // The earlier asker is replaced (or was answered meanwhile): it is let go.
    if (earlier_target != nullptr) earlier_target->release();
    return 1;
}

void UIServer::call_back(int code, std::string text) {
    engine::Ref* target = pending_target_;
    const rule_answer handler = pending_handler_;
    // A script that answers one request twice is heard once: the first answer has already left
    // both fields null.
    if (target == nullptr || handler == nullptr) return;
    pending_target_ = nullptr;
    pending_handler_ = nullptr;
    // Cleared before the call, so that the handler may send a new request;
    // the reference keeps the asker alive through its own handler.
    (target->*handler)(code, text);
    target->release();
}

// The circle's visibility is itself the fold state; set_folded() shows the circle exactly when it
// hides the other three.
bool UIServer::is_folded() const { return circle_ != nullptr && circle_->isVisible(); }

void UIServer::set_folded(bool folded) {
    circle_->setVisible(folded);
    mask_->setVisible(!folded);
    panel_->setVisible(!folded);
    script_layout_->setVisible(!folded);
}

void UIServer::stop_script() {
    if (handle_ == 0) return;
    const int handle = handle_;
    // Zeroed before the engine is stopped, so that code reached during the stop finds no running
    // script and a second stop returns at once.
    handle_ = 0;
    get_share_global_data()->stop_script_engine(handle);
}

void UIServer::drop_pending() {
    engine::Ref* target = pending_target_;
    // Both fields are cleared before the release, which may destroy the asker; whatever its
    // destructor calls then finds no request waiting.
    pending_target_ = nullptr;
    pending_handler_ = nullptr;
    if (target != nullptr) target->release();
}

void UIServer::on_btn_circle(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    set_folded(false);
}

void UIServer::on_btn_small(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    set_folded(true);
}

void UIServer::on_btn_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
    on_leave_finish();
}

void UIServer::on_leave_finish() {
    // Only the script ends here. A request that still waits stays with the console until the
    // destructor lets it go.
    stop_script();
    // The console may be leaving from inside its own button's handler: the
    // pool lets it go once the handler has returned.
    retain();
    removeFromParent();
    autorelease();
}

int UIServer::on_key_back_clicked() {
    script_host_port::call_function(handle_, kBackFunction, nullptr);
    return 0;
}
