// The lobby's idle-time package downloads and the results of foreground
// and background updates.
#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/value.h"
#include "scenes/lobby/layer_room.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIGameUpdate.h"
#include "web/class_game_update.h"

using feature_bits::kModule2SilentUpdate;

namespace {
// Seconds between two checks of the idle-time downloader.
constexpr float kSilentCheckSeconds = 15.0f;

std::string with_id(const char* text, int id) { return std::string(text) + std::to_string(id); }
}  // namespace

// Handles at most one game per check, and a check comes only once the summed frame times pass
// kSilentCheckSeconds. Every later test can end the check early, and the next try is then a full
// interval away.
void layer_room::on_update_silence_download(float dt) {
    class_global_data* global = get_share_global_data();
    // The timer lives in the global state so that it runs on across lobbies.
    global->silence_download_time += dt;
    if (global->silence_download_time <= kSilentCheckSeconds) return;
    global->silence_download_time = 0;
    if (!global->have_module2(kModule2SilentUpdate) || silent_finished_) return;
    // An empty queue ends the round: silent_finished_ makes the later checks of this lobby return
    // before they look at the queue.
    if (silent_queue_.empty()) {
        silent_finished_ = true;
        class_tools::winCCLog("quzlog>>一轮下载结束");
        return;
    }
    if (!class_tools::get_wifi_connect()) {
        class_tools::winCCLog("quzlog>>无 wifi");
        return;
    }
    class_game_update* update = get_share_game_update();
    // Both waiting tests come before the game is taken from the queue, so a game held back by
    // other downloads keeps its place for the next check.
    if (update->get_pending_count() > 0) {
        class_tools::winCCLog("quzlog>>警告:有游戏在等待下载，闲时下载等待");
        return;
    }
    if (update->get_file_job_count() > 0) {
        class_tools::winCCLog("quzlog>>警告：下载队列有数据，闲时下载等待");
        return;
    }
    const int game = silent_queue_.front();
    // The entry goes before its versions are compared, so a game that is up to date, or whose
    // download fails, is not tried again from this queue.
    silent_queue_.erase(silent_queue_.begin());
    if (game == 0) {
        class_tools::winCCLog("quzlog>>未发现可以静默下载的游戏");
        return;
    }
    if (global->get_local_game_version(game) < global->get_newest_game_version(game)) {
        class_tools::winCCLog(with_id("quzlog>>开始静默下载。gameid：", game));
        UISilenceDownload::ShowSilenceDownload(game, this, gameupdate_selector(&layer_room::on_silence_download_result));
    }
}

// Only logs the outcome. The game id comes from the popup, not from the arguments, and is 0 when
// there is no popup instance.
void layer_room::on_silence_download_result(int code, std::string) {
    class_global_data* global = get_share_global_data();
    UISilenceDownload* popup = UISilenceDownload::Instance();
    const int game = popup != nullptr ? popup->get_game_id() : 0;
    if (code != 0) {
        // A download that reports success can still leave the local version behind the newest one;
        // that counts as a configuration error, not as a success.
        class_tools::winCCLog(with_id("quzlog>>游戏更新时发生错误。gameid：", game));
    } else if (global->get_local_game_version(game) < global->get_newest_game_version(game)) {
        class_tools::winCCLog(with_id("quzlog>>版本号配置存在异常。gameid：", game));
    } else {
        class_tools::winCCLog(with_id("quzlog>>静默下载成功。gameid：", game));
    }
}

// The command is posted only when the code is 0 and the local version has caught up with the
// newest. Either failure tells the player and drops the command.
void layer_room::on_update_result(int code, std::string command) {
    if (code != 0) {
        UIHinting::ShowHinting("游戏更新时发生错误，错误代码(" + std::to_string(code) + ")", false);
        return;
    }
    class_global_data* global = get_share_global_data();
    UIGameUpdate* popup = UIGameUpdate::Instance();
    const int game = popup != nullptr ? popup->get_game_id() : 0;
    if (global->get_local_game_version(game) < global->get_newest_game_version(game)) {
        UIMessageBox::ShowMessageBox("版本号配置存在异常，请重新登陆后再试...", "提示", 0, "确定", "", nullptr, nullptr,
                                     nullptr, nullptr, 0, nullptr);
        return;
    }
    if (!command.empty()) get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(command));
}
