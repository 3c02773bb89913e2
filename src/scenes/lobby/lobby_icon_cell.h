// UIIconCell: a lobby game icon that brings its game package up to date in
// place. It shows the icon of a game group (the big form for index 0), and a
// tap either starts the download of the group's only variant when that is
// outdated (a mask, a progress bar and "正在下载..." or "正在排队..." over
// the icon; a second tap cancels) or posts its task command at once.
//
// Each kind of icon (the game list's, the more-games wall's) shares one
// pending id among its icons: a tap makes its own id the pending one, and a
// finished download posts its command only while its id is still pending,
// so that of several downloads only the last tapped icon goes on.
// "MSG_STOP_DOWNLOAD" stops every running download; a failure shows
// "下载时发生错误(%d)".
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/text.h"
#include "scenes/lobby/lobby_download_overlay.h"
#include "ui/kit/UIButtonEx.h"

class UIIconCell : public UIButtonEx {
public:
    // pending: the pending id of this kind of icon; command: the task
    // command posted with the id ("game:%d"); event: the analytics event of
    // a tap that does not cancel ("BtnGameItem_%d"), or null for none.
    UIIconCell(int* pending, const char* command, const char* event);
    ~UIIconCell() override;
    bool init() override;
    std::string getDescription() const override { return "UIIconCell"; }

    // Shows the icon of group id and copies the variants of its game-group
    // entry (none when the hall game items do not list it).
    bool init_icon(int id, int index);

    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_result(int code, void* data);
    void on_update_progress(int done, int total);
    void on_update_stop(engine::Ref* object);

    int get_id() const { return id_; }
    int get_download_id() const { return download_id_; }
    const std::vector<int>& get_variants() const { return variants_; }
    engine::ui::Widget* get_mask() const { return overlay_.mask; }
    UIProgressBar* get_progress() const { return overlay_.progress; }
    engine::ui::Text* get_status() const { return overlay_.status; }

private:
    void post_command() const;

    int* pending_;
    const char* command_;
    const char* event_;
    lobby_download_overlay overlay_;
    int id_ = 0;
    std::vector<int> variants_;
    int download_id_ = 0;
    bus_listening listening_{this};
};
