/*
 * Runs a script package inside a popup and ties the script's life to the popup's. Entering checks
 * the package: a current one starts at once, any other goes through download() and starts from
 * on_update_result() when the code is 0. The request id and the engine id both sit in run_, which
 * the back key, the leave and the destructor work on. A failed download ends in a message box that
 * either downloads again or hides the popup.
 */
#include "features/activity/UILuckWheel.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/director.h"
#include "features/activity/script_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"
#include "web/class_game_update.h"

namespace {
const char* const kBackPicture = "common/luckwheel/back.png";
const char* const kFailedText = "资源加载失败，请重试...";
const char* const kFailedTitle = "提示";
const char* const kRetryText = "立即重试";
const char* const kLaterText = "稍后再说";
// A message box with two buttons.
constexpr int kTwoButtonBox = 1;
}  // namespace

UILuckWheel* UILuckWheel::instance_ = nullptr;

UILuckWheel::~UILuckWheel() {
    run_.stop();
    // The slot is cleared when it still holds this popup; if a newer wheel has taken it by then,
    // that pointer has to stay.
    if (instance_ == this) instance_ = nullptr;
}

UILuckWheel* UILuckWheel::Instance() {
    if (!script_popup::in_lobby()) return nullptr;
    return single_instance(instance_);
}

void UILuckWheel::ShowLuckWheel() {
    if (!script_popup::in_lobby()) return;
    UILuckWheel* popup = single_instance(instance_);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

UILuckWheel* UILuckWheel::Current() {
    // A set instance_ does not prove that the wheel hangs under the current main layer, hence the
    // second test.
    return instance_ != nullptr && is_under_main(instance_) ? instance_ : nullptr;
}

bool UILuckWheel::init() {
    if (!UIPopups::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    loadTexture(popup_kit::common_file(kBackPicture));
    setSize(visible);
    if (get_close() != nullptr) get_close()->setVisible(false);

    layout_ = engine::ui::Layout::create();
    if (layout_ == nullptr) return false;
    layout_->setSize(visible);
    layout_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout_->setPosition(engine::Vec2(0, 0));
    addChild(layout_);
    return true;
}

bool UILuckWheel::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

void UILuckWheel::show() { setVisible(true); }

void UILuckWheel::start() { run_.engine_id = get_share_global_data()->start_script_engine(kPackageId, layout_, ""); }

void UILuckWheel::download() {
    script_popup::show_loading(true);
    // The id is kept so that run_ can end the request when the popup closes first;
    // on_update_result() sets it back to 0.
    run_.request_id = get_share_game_update()->download_game(
        kPackageId, this, static_cast<SEL_DownloadCallFunc>(&UILuckWheel::on_update_result), this,
        static_cast<SEL_UpdateProgressFunc>(&UILuckWheel::on_update_progress), nullptr);
}

void UILuckWheel::on_enter_start() {
    UIPopups::on_enter_start();
    if (script_popup::package_current(kPackageId)) {
        start();
        return;
    }
    download();
}

void UILuckWheel::on_enter_finish() { UIPopups::on_enter_finish(); }

void UILuckWheel::on_leave_start() { UIPopups::on_leave_start(); }

void UILuckWheel::on_leave_finish() {
    // The extra reference keeps this object alive through both calls below, as closing removes the
    // popup and could drop the last reference while run_ is still in use.
    retain();
    UIPopups::on_leave_finish();
    script_popup::finish_leave(this, run_);
    release();
}

void UILuckWheel::onExit() {
    // The destructor stops run_ again, so stop() has to bear a second call with nothing left to
    // end.
    run_.stop();
    UIPopups::onExit();
}

void UILuckWheel::on_update_progress(int done, int total) { script_popup::show_loading_progress(done, total); }

void UILuckWheel::on_update_result(int code, void*) {
    // The request is over whatever the code, so its id is dropped before the script starts or the
    // message box offers a retry.
    run_.request_id = 0;
    script_popup::show_loading(false);
    if (code == 0) {
        start();
        return;
    }
    UIMessageBox::ShowMessageBox(kFailedText, kFailedTitle, kTwoButtonBox, kRetryText, kLaterText, this,
                                 messagebox_selector(&UILuckWheel::on_btn_update_ok), this,
                                 messagebox_selector(&UILuckWheel::on_btn_update_cancel), 0, nullptr);
}

void UILuckWheel::on_btn_update_ok(int, void*) { download(); }

void UILuckWheel::on_btn_update_cancel(int, void*) { setVisible(false); }

bool UILuckWheel::on_key_back_clicked() {
    script_popup::pass_back_key(this, run_);
    return false;
}

