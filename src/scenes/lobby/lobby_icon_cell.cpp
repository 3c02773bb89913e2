/*
 * Draws the icon of one game group and turns a tap into either a package download or a posted task
 * command. init_icon has to run first, since it fills the id and the variant list that on_btn_item
 * works from. download_id_ is the switch between the states: 0 means idle, any other value a
 * download that a further tap, the stop message or the destructor ends.
 */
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
    listening_.listen("MSG_STOP_DOWNLOAD", &UIIconCell::on_update_stop);
}

// The download holds this icon as its callback target, so it is stopped before the icon goes away.
// The shared pending id is released only if it is still this icon's.
UIIconCell::~UIIconCell() {
    if (download_id_ != 0) {
        get_share_game_update()->stop_download(download_id_);
        if (*pending_ == id_) *pending_ = 0;
    }
}

bool UIIconCell::init() {
    if (!UIButtonEx::init()) return false;
    addTouchEventListener(this, &UIIconCell::on_btn_item);
    return true;
}

bool UIIconCell::init_icon(int id, int index) {
    id_ = id;
    variants_.clear();
    // The first entry with the id wins. Without one the variants stay empty, and a tap only plays
    // the click.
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
    // The animation is optional. Group 12 looks for 12_first_game_ani.json at index 0 and for
    // 12_game_ani.json at index 3.
    if (engine::FileUtils::getInstance()->isFileExist(armature)) {
        playTopAnimation(armature, with_id(first ? "%d_first_game_ani" : "%d_game_ani", id), 0);
    }
    // The icon's children are placed from its centre (its anchor).
    overlay_.build(this, common_file(first ? "scene_room/icons/game/mask_first.png" : "scene_room/icons/game/mask.png"),
                   engine::Vec2(0, 0));
    return true;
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
        overlay_.show(false);
        download_id_ = 0;
        return;
    }
    *pending_ = id_;
    if (event_ != nullptr) get_share_game_action()->send_button_event(with_id(event_, id_));
    class_global_data* global = get_share_global_data();
    // With several variants the command is posted at once, whatever their versions. For a single
    // one, local version 3 against newest 5 starts a download, 5 against 5 does not.
    if (variants_.size() == 1 &&
        global->get_local_game_version(variants_.front()) < global->get_newest_game_version(variants_.front())) {
        overlay_.show(true);
        if (overlay_.progress != nullptr) overlay_.progress->setPercent(0);
        download_id_ = update->download_game(
            variants_.front(), this, static_cast<SEL_DownloadCallFunc>(&UIIconCell::on_update_result), this,
            static_cast<SEL_UpdateProgressFunc>(&UIIconCell::on_update_progress), nullptr);
        overlay_.status->setText(update->select_download(download_id_) == 2 ? "正在下载..." : "正在排队...");
        return;
    }
    *pending_ = 0;
    post_command();
}

void UIIconCell::on_update_progress(int done, int total) { overlay_.show_progress(done, total); }

void UIIconCell::on_update_result(int code, void*) {
    // Reset for success and failure alike, so that the next tap is not taken for a cancel.
    download_id_ = 0;
    overlay_.show(false);
    if (code != 0) {
        UIHinting::ShowHinting(lobby_download_error(code), false);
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
    overlay_.show(false);
    // The icon is already idle when the stop call runs, so the id has to be saved first.
    const int id = download_id_;
    download_id_ = 0;
    get_share_game_update()->stop_download(id);
}
