#include "scenes/lobby/lobby_icon_cell.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/file_utils.h"
#include "engine/ui/image_view.h"
#include "engine/value.h"
#include "net/class_game_action.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIProgressBar.h"
#include "web/class_game_update.h"

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

std::string with_id(const char* pattern, int id) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, id);
    return text;
}
}  // namespace

UIIconCell::UIIconCell(int* pending, const char* command, const char* event)
    : pending_(pending), command_(command), event_(event) {
    get_share_game_observer()->insert_listener(this, &UIIconCell::on_update_stop, "MSG_STOP_DOWNLOAD");
}

UIIconCell::~UIIconCell() {
    if (download_id_ != 0) {
        get_share_game_update()->stop_download(download_id_);
        if (*pending_ == id_) *pending_ = 0;
    }
    get_share_game_observer()->delete_listener(this, "MSG_STOP_DOWNLOAD");
}

bool UIIconCell::init() {
    if (!UIButtonEx::init()) return false;
    addTouchEventListener(this, &UIIconCell::on_btn_item);
    return true;
}

bool UIIconCell::init_icon(int id, int index) {
    id_ = id;
    variants_.clear();
    for (const struct_game_item& item : get_share_global_data()->game_items) {
        if (item.id == id) {
            variants_.assign(item.list.begin(), item.list.end());
            break;
        }
    }
    const bool first = index == 0;
    loadTextureNormal(
        common_file(with_id(first ? "scene_room/icons/game/%d_first.png" : "scene_room/icons/game/%d.png", id)));
    const std::string armature = common_file(
        with_id(first ? "scene_room/icons/game/%d_first_game_ani.json" : "scene_room/icons/game/%d_game_ani.json", id));
    if (engine::FileUtils::getInstance()->isFileExist(armature)) {
        playTopAnimation(armature, with_id(first ? "%d_first_game_ani" : "%d_game_ani", id), 0);
    }
    auto* mask = engine::ui::ImageView::create(
        common_file(first ? "scene_room/icons/game/mask_first.png" : "scene_room/icons/game/mask.png"));
    mask->setPosition(engine::Vec2(0, 0));
    mask->setTouchEnabled(false);
    mask->setVisible(false);
    addChild(mask, 5);
    mask_ = mask;
    progress_ = UIProgressBar::create(common_file("scene_room/download/back.png").c_str(),
                                      common_file("scene_room/download/progress.png").c_str());
    if (progress_ != nullptr) {
        const engine::Size bar = progress_->getContentSize();
        progress_->setPosition(engine::Vec2(-bar.width / 2, -bar.height / 2));
        progress_->setPercent(0);
        progress_->setTouchEnabled(false);
        progress_->setVisible(false);
        addChild(progress_, 6);
    }
    status_ = engine::ui::Text::create();
    status_->setFontSize(22);
    status_->setColor(engine::Color3B(255, 255, 255));
    status_->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    status_->setPosition(engine::Vec2(0, -55));
    status_->setText("");
    status_->setTouchEnabled(false);
    status_->setVisible(false);
    addChild(status_, 7);
    return true;
}

void UIIconCell::show_overlay(bool on) {
    mask_->setVisible(on);
    if (progress_ != nullptr) progress_->setVisible(on);
    status_->setVisible(on);
}

void UIIconCell::post_command() const {
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(with_id(command_, id_)));
}

void UIIconCell::on_btn_item(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    class_tools::play_effect(common_file("sound/click.mp3"));
    if (variants_.empty()) return;
    class_game_update* update = get_share_game_update();
    if (download_id_ != 0) {
        if (*pending_ == id_) *pending_ = 0;
        update->stop_download(download_id_);
        show_overlay(false);
        download_id_ = 0;
        return;
    }
    *pending_ = id_;
    if (event_ != nullptr) get_share_game_action()->send_button_event(with_id(event_, id_));
    class_global_data* global = get_share_global_data();
    if (variants_.size() == 1 &&
        global->get_local_game_version(variants_.front()) < global->get_newest_game_version(variants_.front())) {
        show_overlay(true);
        if (progress_ != nullptr) progress_->setPercent(0);
        download_id_ = update->download_game(
            variants_.front(), this, static_cast<SEL_DownloadCallFunc>(&UIIconCell::on_update_result), this,
            static_cast<SEL_UpdateProgressFunc>(&UIIconCell::on_update_progress), nullptr);
        status_->setText(update->select_download(download_id_) == 2 ? "正在下载..." : "正在排队...");
        return;
    }
    *pending_ = 0;
    post_command();
}

void UIIconCell::on_update_progress(int done, int total) {
    status_->setText("正在下载...");
    if (total >= 1 && progress_ != nullptr) {
        // 64-bit so that packages over 21 MB do not overflow the product.
        const int64_t percent = static_cast<int64_t>(done) * 100 / static_cast<int64_t>(total);
        progress_->setPercent(static_cast<float>(percent));
    }
}

void UIIconCell::on_update_result(int code, void*) {
    download_id_ = 0;
    show_overlay(false);
    if (code != 0) {
        UIHinting::ShowHinting(with_id("下载时发生错误(%d)", code), false);
        return;
    }
    if (*pending_ == id_) {
        *pending_ = 0;
        post_command();
    }
}

void UIIconCell::on_update_stop(engine::Ref*) {
    if (download_id_ == 0) return;
    if (*pending_ == id_) *pending_ = 0;
    show_overlay(false);
    const int id = download_id_;
    download_id_ = 0;
    get_share_game_update()->stop_download(id);
}
