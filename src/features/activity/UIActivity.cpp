/*
 * Drives a lobby popup that hosts a script package. On entering, a package that package_current
 * accepts starts at once; otherwise it is downloaded first and the result callback starts it. A
 * non-zero result shows the retry button, which runs the same download again. run_ holds the ids
 * of the request and of the script engine, and leaving, exiting and destruction each end that run.
 * The name must be stored before entering, because start() hands it to the script.
 */
#include "features/activity/UIActivity.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/script_host_port.h"
#include "features/activity/script_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_game_update.h"

namespace {
const char* const kBackPicture = "common/activity/back.png";
const char* const kTitlePicture = "common/activity/title.png";
const char* const kRetryPicture = "common/activity/btn_retry.png";
const char* const kMessageFunction = "on_activity_message";
const char* const kUpdatedMessage = "MSG_UPDATE_TIP_ACTIVITY";
}  // namespace

UIActivity* UIActivity::instance_ = nullptr;

UIActivity::~UIActivity() {
    // Repeats the stop made in onExit, so the run also ends for a popup that is destroyed without
    // that call.
    run_.stop();
    if (instance_ == this) instance_ = nullptr;
}

UIActivity* UIActivity::Instance(std::string argument) {
    if (!script_popup::in_lobby()) return nullptr;
    UIActivity* popup = single_instance(instance_);
    // Only stores the name; the popup stays as visible as it was, and start() reads the name
    // later.
    if (popup != nullptr) popup->name_ = std::move(argument);
    return popup;
}

void UIActivity::ShowActivity(std::string argument) {
    if (!script_popup::in_lobby()) return;
    UIActivity* popup = single_instance(instance_);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(std::move(argument));
}

void UIActivity::ShowActivityCloseBtn(bool visible) {
    UIActivity* popup = Current();
    if (popup == nullptr || !popup->isVisible() || popup->get_close() == nullptr) return;
    popup->get_close()->setVisible(visible);
}

UIActivity* UIActivity::Current() {
    return instance_ != nullptr && is_under_main(instance_) ? instance_ : nullptr;
}

bool UIActivity::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file(kBackPicture));
    setSize(engine::Size(kWidth, kHeight));
    title_ = popup_kit::add_picture(this, kTitlePicture, engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));

    layout_ = engine::ui::Layout::create();
    if (layout_ == nullptr) return false;
    layout_->setSize(engine::Size(kLayoutWidth, kLayoutHeight));
    layout_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout_->setPosition(engine::Vec2(0, kLayoutY));
    addChild(layout_);

    retry_ = popup_kit::add_button(this, kRetryPicture, engine::Vec2(0, 0), false);
    if (retry_ == nullptr) return false;
    retry_->addTouchEventListener(this, &UIActivity::on_btn_retry);
    retry_->setVisible(false);

    // The activity package of this app when the configuration knows it.
    class_global_data* global = get_share_global_data();
    struct_version_data version;
    // For app id 12 the candidate is 3012, and 3000 stays in use when no version is found for it.
    // The version record is needed for the query but is not read afterwards.
    const int own = kBasePackageId + global->get_app_id();
    package_id_ = global->get_newest_game_version(own, version) ? own : kBasePackageId;
    return true;
}

bool UIActivity::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

void UIActivity::show(std::string name) {
    name_ = std::move(name);
    // A hidden popup needs no message, since start() passes name_ to the script.
    if (!isVisible()) {
        setVisible(true);
        return;
    }
    // Keeps the popup alive while the script runs: it may close it.
    retain();
    script_host_port::call_function(run_.engine_id, kMessageFunction, &name_);
    release();
}

void UIActivity::start() {
    run_.engine_id = get_share_global_data()->start_script_engine(package_id_, layout_, name_);
}

void UIActivity::download() {
    script_popup::show_loading(true);
    // Hiding the button keeps a second press from starting another download over the request id of
    // this one.
    retry_->setVisible(false);
    run_.request_id = get_share_game_update()->download_game(
        package_id_, this, static_cast<SEL_DownloadCallFunc>(&UIActivity::on_update_result), this,
        static_cast<SEL_UpdateProgressFunc>(&UIActivity::on_update_progress), nullptr);
}

void UIActivity::on_enter_start() {
    UIPopups::on_enter_start();
    if (script_popup::package_current(package_id_)) {
        start();
        return;
    }
    download();
}

void UIActivity::on_enter_finish() { UIPopups::on_enter_finish(); }

void UIActivity::on_leave_start() { UIPopups::on_leave_start(); }

void UIActivity::on_leave_finish() {
    // Leaving may release the last reference, and finish_leave still works on this object and its
    // run_.
    retain();
    UIPopups::on_leave_finish();
    script_popup::finish_leave(this, run_);
    release();
}

void UIActivity::onExit() {
    run_.stop();
    UIPopups::onExit();
}

void UIActivity::on_update_progress(int done, int total) { script_popup::show_loading_progress(done, total); }

void UIActivity::on_update_result(int code, void*) {
    script_popup::show_loading(false);
    // The request is over, so a later stop must not find its id.
    run_.request_id = 0;
    if (code != 0) {
        retry_->setVisible(true);
        return;
    }
    retry_->setVisible(false);
    // Posted only after a download; a package that was already current starts without this
    // message.
    get_share_game_observer()->post(kUpdatedMessage, nullptr);
    start();
}

void UIActivity::on_btn_retry(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    download();
}

bool UIActivity::on_key_back_clicked() {
    script_popup::pass_back_key(this, run_);
    // The result is false whether the script or the popup handled the key.
    return false;
}

