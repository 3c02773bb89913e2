// UINobleEnterPanel: the banner that tells the lobby a noble player came
// online ("{NAME}上线了"), with its queue. Announcements that arrive while a
// banner runs wait and are shown one after another, first in first out,
// each for 5 s in all (fade in 1 s, stay 2 s, fade out 1 s, pause 1 s).
// Badge and text sit side by side, centred on the panel's origin; the
// background stretches under a long name.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "engine/ui/layout.h"

namespace engine {
namespace ui {
class ImageView;
}
}  // namespace engine
class UIRichText;

class UINobleEnterPanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 303;
    static constexpr float kHeight = 50;
    static constexpr float kFontSize = 26;
    static constexpr float kBadgeY = 5;
    static constexpr float kPadding = 70;     // room beside the text for badge and ends
    static constexpr float kTextOffset = 40;  // text start right of the badge's x
    static constexpr int kSharedBackLevel = 6;  // levels up to this share one background
    static constexpr float kFadeInSeconds = 1.0f;
    static constexpr float kStaySeconds = 2.0f;
    static constexpr float kFadeOutSeconds = 1.0f;
    static constexpr float kPauseSeconds = 1.0f;

    static UINobleEnterPanel* create();
    bool init() override;
    std::string getDescription() const override { return "UINobleEnterPanel"; }

    // Queues a banner; when none is playing the next one starts at once.
    virtual void show(int level, std::string name);
    // Ends the current banner and starts the next queued one (the last step
    // of every banner).
    void on_action_finish();

    // The markup of a banner: the name (with every "<color" taken out, so a
    // name cannot recolour or break the banner) in gold, then "上线了" in white.
    static std::string banner_markup(const std::string& name);

    // ---- read by tests ----
    bool is_playing() const { return playing_; }
    size_t queued() const { return queue_.size(); }
    engine::ui::ImageView* background() const { return background_; }
    engine::ui::ImageView* badge() const { return badge_; }
    UIRichText* text() const { return text_; }
    const std::string& background_file() const { return background_file_; }
    const std::string& badge_file() const { return badge_file_; }
    const std::string& current_name() const { return current_name_; }

private:
    engine::ui::ImageView* background_ = nullptr;
    engine::ui::ImageView* badge_ = nullptr;
    UIRichText* text_ = nullptr;
    std::deque<std::pair<int, std::string>> queue_;
    bool playing_ = false;
    std::string background_file_;
    std::string badge_file_;
    std::string current_name_;
};
