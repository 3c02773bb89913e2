#include "features/activity/UIActionGuide.h"

#include <cctype>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/main_queue.h"
#include "engine/value.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_game_download.h"

namespace {
const char* const kBackPicture = "common/transparent.png";
const char* const kCacheFolder = "image/";
const char* const kTaskMessage = "MSG_DO_TASK";
}  // namespace

UIActionGuide::~UIActionGuide() { stop_download(); }

void UIActionGuide::ShowActionGuide(int id, std::string url, std::string command, int scene, int delay, bool close) {
    if (url.empty() && command.empty()) return;
    if (UIBaseView::main_root() == nullptr) return;
    auto* popup = new UIActionGuide();
    if (!popup->init()) {
        // Drops the reference that new created, which destroys the half-built popup; on success
        // autorelease takes that reference over instead.
        popup->release();
        return;
    }
    popup->autorelease();
    attach_to_main(popup);
    popup->show(id, std::move(url), std::move(command), scene, delay, close);
}

// Cuts the query and fragment, then the host, then everything up to the last slash. For
// "img/v1.2/pic.png?v=3" the last piece is "pic.png" and the result ".png"; the dot in the folder
// name plays no part.
std::string UIActionGuide::url_extension(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos) {
        // The host is no part of the path.
        const size_t slash = path.find('/', scheme + 3);
        // A URL that ends with its host has an empty path, so the end of the host name cannot pass
        // for an extension.
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.rfind('.');
    if (dot == std::string::npos) return "";
    const std::string extension = last.substr(dot + 1);
    if (extension.empty() || extension.size() > kMaxExtensionLength) return "";
    for (char c : extension) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) return "";
    }
    return "." + extension;
}

std::string UIActionGuide::cache_file(const std::string& url) {
    // The name depends on the URL alone, so a later push with the same URL finds the file and
    // needs no download.
    return class_tools::get_cache_path() + kCacheFolder + class_tools::md5(url) + url_extension(url);
}

bool UIActionGuide::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file(kBackPicture));
    if (get_back() != nullptr) setSize(get_back()->getVirtualRendererSize());
    if (get_close() != nullptr) get_close()->setVisible(false);
    // A tap beside the picture closes it through the popup base.
    if (get_mask() != nullptr) get_mask()->setTouchEnabled(true);
    picture_ = engine::ui::ImageView::create();
    if (picture_ == nullptr) return false;
    picture_->setPosition(engine::Vec2(0, 0));
    picture_->setTouchEnabled(true);
    picture_->addTouchEventListener(this, &UIActionGuide::on_btn_action);
    addChild(picture_);
    return true;
}

bool UIActionGuide::page_context(int& id, std::string& text) {
    id = push_id_;
    text.clear();
    return true;
}

void UIActionGuide::show(int push_id, std::string url, std::string action, int scene, int delay, bool close) {
    push_id_ = push_id;
    url_ = std::move(url);
    action_ = std::move(action);
    scene_ = scene;
    delay_ = delay;
    close_on_tap_ = close;
    tap_state_ = kNotTapped;
    stopAllActions();
    // The callback runs the show without arguments. Even with no delay it runs as an action, so
    // stopAllActions in remove_later can cancel it in either case.
    engine::CallFunc* timed = engine::CallFunc::create([this] { show(); });
    if (delay > 0) {
        runAction(engine::Sequence::create({engine::DelayTime::create(static_cast<float>(delay)), timed}));
    } else {
        runAction(timed);
    }
}

void UIActionGuide::show() {
    // Checked when the delay has run out, not when the push arrives, since the player may have
    // changed scenes meanwhile.
    if (get_share_global_data()->get_curr_scene() != scene_) {
        remove_later();
        return;
    }
    stop_download();
    if (url_.empty()) {
        post_action();
        remove_later();
        return;
    }
    const std::string file = cache_file(url_);
    if (class_tools::file_exist(file)) {
        if (!present(file)) remove_later();
        return;
    }
    struct_download_unit unit;
    unit.url = url_;
    unit.file_path = file;
    download_id_ = get_share_game_download()->download_to_file(
        unit, this, static_cast<SEL_DownloadCallFunc>(&UIActionGuide::on_update_return), nullptr, nullptr);
}

void UIActionGuide::on_update_return(int code, void* job) {
    // Cleared first: the job is over, so a later stop_download must not stop it by its old id.
    download_id_ = 0;
    const auto* unit = static_cast<const struct_download_unit*>(job);
    // The order matters: present runs only when the download succeeded and the popup is still
    // attached and not being removed.
    if (code != 0 || unit == nullptr || removing_ || !is_under_main(this) || !present(unit->file_path)) remove_later();
}

bool UIActionGuide::present(const std::string& file) {
    picture_->loadTexture(file);
    const engine::Size size = picture_->getVirtualRendererSize();
    // A file that gives no picture has an empty size; returning before the queue call lets the
    // caller simply remove the popup.
    if (size.width <= 0 || size.height <= 0) return false;
    setSize(size);
    // get_index counts up with each call, so the newest popup gets the highest z-order.
    setLocalZOrder(class_tools::get_index());
    UIBaseView::insertWaitVisible(this);
    return true;
}

void UIActionGuide::on_btn_action(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    if (close_on_tap_) {
        if (tap_state_ == kTappedToClose) return;
        // Set before hiding, because on_leave_finish reads it to tell this tap from a close beside
        // the picture; it also makes a second tap do nothing.
        tap_state_ = kTappedToClose;
        setVisible(false);
        return;
    }
    post_action();
}

void UIActionGuide::on_leave_finish() {
    UIPopups::on_leave_finish();
    if (tap_state_ == kTappedToClose) post_action();
    remove_later();
}

void UIActionGuide::onExit() {
    stop_download();
    UIPopups::onExit();
}

void UIActionGuide::post_action() {
    if (action_.empty()) return;
    get_share_game_observer()->post(kTaskMessage, engine::String::create(action_));
}

void UIActionGuide::stop_download() {
    if (download_id_ == 0) return;
    get_share_game_download()->stop_download(download_id_);
    download_id_ = 0;
}

void UIActionGuide::remove_later() {
    if (removing_) return;
    removing_ = true;
    stopAllActions();
    UIBaseView::deleteWaitVisible(this);
    // Keeps the popup alive until the posted task has run; the release there balances it. The
    // removing_ flag makes sure that only one such task is posted.
    retain();
    engine::MainQueue::instance().post([this] {
        removeFromParent();
        release();
    });
}
