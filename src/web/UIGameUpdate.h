// UIGameUpdate and UISilenceDownload: package updates for the lobby and the
// game scene.
//
// UIGameUpdate shows the update of one game while the player waits: a
// title, "正在下载最新版本,总计<size>,已下载(<n>%)" and a progress bar that
// never moves backwards. When the update ends it closes and hands the
// updater's code with the caller's text to the caller. Closing it during the
// update cancels the update; the caller then hears nothing.
//
// UISilenceDownload runs an update with nothing on screen and reports the
// code with an empty text; "MSG_STOP_DOWNLOAD" (sent by every new scene)
// stops it silently.
//
// Each exists once under the current main layer; a new Show while an update
// of the same popup runs stops that one silently and starts the new one.
// Both hold a reference on the caller's target while they keep it.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "engine/ui/loading_bar.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

// The caller's result function: (updater code, caller's text).
using SEL_GameUpdateFunc = void (engine::Ref::*)(int, std::string);
template <typename T>
SEL_GameUpdateFunc gameupdate_selector(void (T::*member)(int, std::string)) {
    return static_cast<SEL_GameUpdateFunc>(member);
}

class UIGameUpdate : public UIPopups {
public:
    static constexpr float kWidth = 580;
    static constexpr float kHeight = 296;
    static constexpr float kTitleInset = 27;
    static constexpr float kTextY = 20;
    static constexpr float kProgressY = -50;

    UIGameUpdate() = default;
    ~UIGameUpdate() override;

    static UIGameUpdate* Instance();
    static void ShowUpdate(int game_id, engine::Ref* target, SEL_GameUpdateFunc function, std::string text,
                           bool close);

    bool init() override;
    std::string getDescription() const override { return "UIGameUpdate"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_leave_finish() override;

    void show(int game_id, engine::Ref* target, SEL_GameUpdateFunc function, std::string text, bool close);
    virtual void on_update_progress(int done, int total);
    virtual void on_update_result(int code, void* user);

    // The size text of a total in bytes: "%.01fKB" below 1024 KB, else "%.01fMB".
    static std::string size_text(int total);

    engine::ui::Text* get_label() const { return label_; }
    engine::ui::LoadingBar* get_progress() const { return progress_; }
    int get_request_id() const { return request_id_; }
    int get_percent() const { return percent_; }
    int get_game_id() const { return game_id_; }
    // The caller's text handed back with the result.
    const std::string& get_text() const { return text_; }

private:
    void stop_update();
    void drop_target();

    engine::ui::Text* label_ = nullptr;
    engine::ui::LoadingBar* progress_ = nullptr;
    engine::Ref* target_ = nullptr;
    SEL_GameUpdateFunc function_ = nullptr;
    std::string text_;
    int32_t game_id_ = 0;
    int32_t request_id_ = 0;
    int32_t percent_ = 0;
};

class UISilenceDownload : public UIPopups {
public:
    UISilenceDownload();
    ~UISilenceDownload() override;

    static UISilenceDownload* Instance();
    static void ShowSilenceDownload(int game_id, engine::Ref* target, SEL_GameUpdateFunc function);

    bool init() override;
    void show(int game_id, engine::Ref* target, SEL_GameUpdateFunc function);
    virtual void on_update_result(int code, void* user);
    virtual void on_update_progress(int done, int total);
    void on_update_stop(engine::Ref* object);

    int get_request_id() const { return request_id_; }
    int get_game_id() const { return game_id_; }

private:
    void stop_update();
    void drop_target();

    engine::Ref* target_ = nullptr;
    SEL_GameUpdateFunc function_ = nullptr;
    int32_t game_id_ = 0;
    int32_t request_id_ = 0;
    bus_listening listening_{this};
};
