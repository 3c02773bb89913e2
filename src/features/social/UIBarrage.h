// UIBarrage: bullet comments over the running game. Each comment flies in
// from the right edge, slows down towards the middle of the screen and
// drifts off the left edge, in one of ten rows picked at random. At most six
// fly at once; the rest wait in a queue without a limit.
//
// The layer covers the visible area, takes no touches and is hidden while no
// comment flies. Every ShowBarrage lifts it to the next z-order, so a
// comment flies above a popup opened before it. One layer per main layer,
// made by the first ShowBarrage in a scene.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>

#include "engine/ui/layout.h"

class UIBarrage : public engine::ui::Layout {
public:
    // Comments in flight at most.
    static constexpr int kMaxFlying = 6;
    static constexpr float kStepSeconds = 0.01f;
    static constexpr float kFontSize = 30;
    // Rows: the highest 50 below the top, ten of them 32 apart.
    static constexpr float kTopInset = 50;
    static constexpr int kRows = 10;
    static constexpr float kRowSpacing = 32;
    // Both legs' times divide the same distance: the first leg by this...
    static constexpr float kFirstLegSpeed = 600;
    // ...the second by this.
    static constexpr float kSecondLegSpeed = 150;

    UIBarrage();
    ~UIBarrage() override;

    // Queues a bullet comment over the game.
    static void ShowBarrage(std::string text);
    static UIBarrage* create();
    // The layer under the main layer, or null.
    static UIBarrage* Instance();
    bool init() override;
    std::string getDescription() const override { return "UIBarrage"; }

    // Appends the text to the queue, nothing else.
    void show(std::string text);
    void on_update(float dt);
    void on_move_finish(engine::Node* node);

    const std::deque<std::string>& get_queue() const { return queue_; }
    int get_flying() const { return flying_; }

private:
    std::deque<std::string> queue_;
    int flying_ = 0;
};
