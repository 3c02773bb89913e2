/*
 * Builds the download display laid over a lobby tile and updates it. build has to run first, since
 * it creates the three pieces and keeps their pointers for the later calls. show changes only
 * visibility and show_progress only the contents, so a report does not make a hidden overlay
 * appear.
 */
#include "scenes/lobby/lobby_download_overlay.h"

#include <cstdint>
#include <cstdio>

#include "core/class_global_data.h"
#include "ui/kit/UIProgressBar.h"

namespace {
constexpr float kStatusBelowCentre = 55;

std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}
}  // namespace

void lobby_download_overlay::build(engine::Node* tile, const std::string& mask_file, const engine::Vec2& centre) {
    mask = engine::ui::ImageView::create(mask_file);
    mask->setPosition(centre);
    mask->setTouchEnabled(false);
    mask->setVisible(false);
    tile->addChild(mask, 5);

    progress = UIProgressBar::create(common_file("scene_room/download/back.png").c_str(),
                                     common_file("scene_room/download/progress.png").c_str());
    if (progress != nullptr) {
        const engine::Size bar = progress->getContentSize();
        // The bar is placed by its lower left corner: a bar 100 wide around centre x 200 starts at
        // 150.
        progress->setPosition(engine::Vec2(centre.x - bar.width / 2, centre.y - bar.height / 2));
        progress->setPercent(0);
        progress->setTouchEnabled(false);
        progress->setVisible(false);
        tile->addChild(progress, 6);
    }

    status = engine::ui::Text::create();
    status->setFontSize(22);
    status->setColor(engine::Color3B(255, 255, 255));
    status->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
    status->setPosition(engine::Vec2(centre.x, centre.y - kStatusBelowCentre));
    status->setText("");
    status->setTouchEnabled(false);
    status->setVisible(false);
    tile->addChild(status, 7);
}

// The null checks let this run before build, and with a bar that could not be created.
void lobby_download_overlay::show(bool on) const {
    if (mask != nullptr) mask->setVisible(on);
    if (progress != nullptr) progress->setVisible(on);
    if (status != nullptr) status->setVisible(on);
}

void lobby_download_overlay::show_progress(int done, int total) const {
    status->setText("正在下载...");
    // A total of 0 or less leaves the bar where it was and changes the text alone. The division
    // truncates, so 2 of 3 gives 66.
    if (total >= 1 && progress != nullptr) {
        // 64-bit so that packages over 21 MB do not overflow the product.
        const int64_t percent = static_cast<int64_t>(done) * 100 / static_cast<int64_t>(total);
        progress->setPercent(static_cast<float>(percent));
    }
}

std::string lobby_download_error(int code) {
    char text[64];
    std::snprintf(text, sizeof text, "下载时发生错误(%d)", code);
    return text;
}
