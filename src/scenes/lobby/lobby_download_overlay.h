// The overlay a lobby tile (a game icon, a variant tile) shows while its
// game package downloads: the tile's dark mask, a progress bar and a status
// line 55 below the centre ("正在下载...", "正在排队..."), all hidden until
// shown; and the toast text of a failed download.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"

class UIProgressBar;

struct lobby_download_overlay {
    engine::ui::ImageView* mask = nullptr;
    UIProgressBar* progress = nullptr;  // null when its pictures are missing
    engine::ui::Text* status = nullptr;

    // Adds the three pieces to tile (z-orders 5, 6 and 7), hidden, centred
    // on centre; mask_file is the tile's mask picture.
    void build(engine::Node* tile, const std::string& mask_file, const engine::Vec2& centre);
    void show(bool on) const;
    // A progress report of the download: "正在下载..." and done / total on
    // the bar (when the total is known).
    void show_progress(int done, int total) const;
};

// "下载时发生错误(%d)" with the download's result code.
std::string lobby_download_error(int code);
