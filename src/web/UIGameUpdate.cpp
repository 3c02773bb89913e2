// The game update popup and the silent download.
#include "web/UIGameUpdate.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/UIButtonEx.h"
#include "web/class_game_update.h"

namespace {

// Plain pointers to the current popup of each kind. The destructors null them, so that Instance()
// does not start from a destroyed widget.
UIGameUpdate* g_update = nullptr;
UISilenceDownload* g_silence = nullptr;

const char* const kStopDownload = "MSG_STOP_DOWNLOAD";
const char* const kBackPicture = "common/gameupdate/back.png";
const char* const kTitlePicture = "common/gameupdate/title.png";
const char* const kProgressBackPicture = "common/gameupdate/progress_back.png";
const char* const kProgressPicture = "common/gameupdate/progress.png";
const char* const kFetching = "正在获取更新内容...";
// The label joins this with kDownloaded: 2097152 of 5242880 bytes reads
// "正在下载最新版本,总计5.0MB,已下载(40%)". The doubled percent sign in kDownloaded prints one.
const char* const kDownloading = "正在下载最新版本,总计%s";
const char* const kDownloaded = ",已下载(%d%%)";
const engine::Color3B kTextColour(116, 59, 17);
constexpr float kFontSize = 24;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

}  // namespace

// ---- UIGameUpdate ----------------------------------------------------------

UIGameUpdate::~UIGameUpdate() {
    // The updater was given this object for its callbacks, so a running request is cancelled
    // before the object goes.
    stop_update();
    drop_target();
    // Clears the pointer only if it still names this popup, so that a newer instance stays
    // registered.
    if (g_update == this) {
        g_update = nullptr;
    }
}

UIGameUpdate* UIGameUpdate::Instance() {
    return UIBaseView::single_instance(g_update);
}

void UIGameUpdate::ShowUpdate(int game_id, engine::Ref* target, SEL_GameUpdateFunc function, std::string text,
                              bool close) {
    UIGameUpdate* popup = Instance();
    if (popup == nullptr) {
        return;
    }
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(game_id, target, function, std::move(text), close);
}

bool UIGameUpdate::init() {
    if (!UIPopups::init()) {
        return false;
    }
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(common_file(kBackPicture));
    engine::ui::ImageView* title = engine::ui::ImageView::create(common_file(kTitlePicture));
    engine::ui::ImageView* back = engine::ui::ImageView::create(common_file(kProgressBackPicture));
    label_ = engine::ui::Text::create();
    progress_ = engine::ui::LoadingBar::create(common_file(kProgressPicture));
    // No widget has a parent yet at this point, so on failure the two members are cleared and not
    // left pointing at widgets this popup does not hold.
    if (title == nullptr || back == nullptr || label_ == nullptr || progress_ == nullptr) {
        label_ = nullptr;
        progress_ = nullptr;
        return false;
    }
    // Positions count from the panel's centre: 296 / 2 - 27 puts the title 121 above it.
    title->setPosition(engine::Vec2(0, kHeight / 2 - kTitleInset));
    addChild(title);
    label_->setFontSize(kFontSize);
    label_->setColor(kTextColour);
    label_->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    label_->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
    // Keeps the size set below instead of one that follows the text, which changes length as the
    // download runs.
    label_->ignoreContentAdaptWithSize(false);
    label_->setSize(engine::Size(510, 220));
    label_->setTextAreaSize(engine::Size(510, 200));
    label_->setPosition(engine::Vec2(0, kTextY));
    addChild(label_);
    back->setPosition(engine::Vec2(0, kProgressY));
    // Added before the bar, which has the same position and must be drawn on top.
    addChild(back);
    progress_->setScale9Enabled(true);
    progress_->setSize(engine::Size(494, 30));
    progress_->setPosition(engine::Vec2(0, kProgressY));
    addChild(progress_);
    return true;
}

// Reports success with id 0 and an empty text, so the game being updated is not part of the
// context.
bool UIGameUpdate::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// Id 0 means no running request, so repeated calls, as on leaving and again in the destructor,
// cancel only once.
void UIGameUpdate::stop_update() {
    if (request_id_ != 0) {
        get_share_game_update()->stop_download(request_id_);
        request_id_ = 0;
    }
}

// Gives back the reference taken in show. With both fields null, a result that still arrives is
// reported to nobody.
void UIGameUpdate::drop_target() {
    if (target_ != nullptr) {
        target_->release();
        target_ = nullptr;
    }
    function_ = nullptr;
}

void UIGameUpdate::show(int game_id, engine::Ref* target, SEL_GameUpdateFunc function, std::string text,
                        bool close) {
    if (close_ != nullptr) {
        close_->setVisible(close);
    }
    // Both helpers clear the fields that are filled below, so they must run before the new target,
    // function and request id are stored.
    drop_target();
    stop_update();
    if (target != nullptr) {
        target->retain();
    }
    target_ = target;
    function_ = function;
    text_ = std::move(text);
    game_id_ = game_id;
    label_->setText(kFetching);
    progress_->setPercent(0);
    // on_update_progress ignores values up to percent_; without this reset a new update would show
    // nothing until it passed the previous one's percentage.
    percent_ = 0;
    setVisible(true);
    // Both callbacks come to this popup, not to the caller's target; the returned id is what
    // stop_update needs to cancel.
    request_id_ = get_share_game_update()->download_game(
        game_id, this, static_cast<SEL_DownloadCallFunc>(&UIGameUpdate::on_update_result), this,
        static_cast<SEL_UpdateProgressFunc>(&UIGameUpdate::on_update_progress), nullptr);
}

// Divides by 1024 at each step: 1536 gives "1.5KB" and 1048576 gives "1.0MB". The unit is chosen
// before rounding, so 1048575 still prints as "1024.0KB".
std::string UIGameUpdate::size_text(int total) {
    const float kilobytes = static_cast<float>(total) / 1024.0f;
    char buffer[64];
    if (kilobytes < 1024.0f) {
        std::snprintf(buffer, sizeof(buffer), "%.01fKB", kilobytes);
    } else {
        std::snprintf(buffer, sizeof(buffer), "%.01fMB", kilobytes / 1024.0f);
    }
    return buffer;
}

void UIGameUpdate::on_update_progress(int done, int total) {
    // The product is taken in 64 bits because done * 100 would overflow an int above 21474836
    // bytes. A total of 0 counts as 0 percent, which avoids a division by zero.
    const int percent = total == 0 ? 0 : static_cast<int>(static_cast<int64_t>(done) * 100 / total);
    // Equal values are dropped too, so the label is rebuilt at most once per percentage, and the
    // fetching text stays until 1 percent is reached.
    if (percent <= percent_) {
        return;
    }
    percent_ = percent;
    char head[256];
    std::snprintf(head, sizeof(head), kDownloading, size_text(total).c_str());
    char tail[64];
    std::snprintf(tail, sizeof(tail), kDownloaded, percent);
    label_->setText(std::string(head) + tail);
    progress_->setPercent(static_cast<float>(percent));
}

void UIGameUpdate::on_update_result(int code, void* user) {
    (void)user;
    // The id is cleared and the popup hidden before the caller's function runs; done afterwards,
    // they would undo a show made from inside it.
    request_id_ = 0;
    setVisible(false);
    if (target_ != nullptr && function_ != nullptr) {
        // The caller may show this popup again from its function.
        engine::Ref* target = target_;
        // A show from inside the function releases target_ and replaces text_. This extra
        // reference keeps the target alive until its function has returned.
        target->retain();
        const std::string text = text_;
        (target->*function_)(code, text);
        target->release();
    }
}

void UIGameUpdate::on_leave_finish() {
    UIPopups::on_leave_finish();
    stop_update();
    // Gives up the caller's target on leaving, without waiting for the next show or the
    // destructor.
    drop_target();
}

// ---- UISilenceDownload -----------------------------------------------------

UISilenceDownload::UISilenceDownload() { listening_.listen(kStopDownload, &UISilenceDownload::on_update_stop); }

UISilenceDownload::~UISilenceDownload() {
    stop_update();
    drop_target();
    if (g_silence == this) {
        g_silence = nullptr;
    }
}

UISilenceDownload* UISilenceDownload::Instance() {
    return UIBaseView::single_instance(g_silence);
}

void UISilenceDownload::ShowSilenceDownload(int game_id, engine::Ref* target, SEL_GameUpdateFunc function) {
    UISilenceDownload* popup = Instance();
    if (popup == nullptr) {
        return;
    }
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(game_id, target, function);
}

bool UISilenceDownload::init() {
    if (!UIPopups::init()) {
        return false;
    }
    setSize(engine::Size(UIGameUpdate::kWidth, UIGameUpdate::kHeight));
    loadTexture(common_file(kBackPicture));
    return true;
}

void UISilenceDownload::stop_update() {
    if (request_id_ != 0) {
        get_share_game_update()->stop_download(request_id_);
        request_id_ = 0;
    }
}

void UISilenceDownload::drop_target() {
    if (target_ != nullptr) {
        target_->release();
        target_ = nullptr;
    }
    function_ = nullptr;
}

void UISilenceDownload::show(int game_id, engine::Ref* target, SEL_GameUpdateFunc function) {
    drop_target();
    stop_update();
    if (target != nullptr) {
        target->retain();
    }
    target_ = target;
    function_ = function;
    game_id_ = game_id;
    request_id_ = get_share_game_update()->download_game(
        game_id, this, static_cast<SEL_DownloadCallFunc>(&UISilenceDownload::on_update_result), this,
        static_cast<SEL_UpdateProgressFunc>(&UISilenceDownload::on_update_progress), nullptr);
}

// Moves the target and function into locals and clears the fields before the call, so a show made
// from inside the function can store new ones that are not wiped here. The reference taken in show
// moves along and is released at the end.
void UISilenceDownload::on_update_result(int code, void* user) {
    (void)user;
    request_id_ = 0;
    if (target_ == nullptr) {
        function_ = nullptr;
        return;
    }
    engine::Ref* target = target_;
    SEL_GameUpdateFunc function = function_;
    target_ = nullptr;
    function_ = nullptr;
    if (function != nullptr) {
        (target->*function)(code, std::string());
    }
    // Outside the function check, since show retains a target even when it comes with a null
    // function.
    target->release();
}

// download_game is handed this callback, but there is no label or bar to update.
void UISilenceDownload::on_update_progress(int done, int total) {
    (void)done;
    (void)total;
}

// Once this has run, the target is null, so a late on_update_result returns early and calls no
// one.
void UISilenceDownload::on_update_stop(engine::Ref* object) {
    (void)object;
    stop_update();
    drop_target();
}
