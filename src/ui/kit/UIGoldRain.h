// UIGoldRain: the reward effect of falling coins. 80 spinning coins fall
// from above the screen, bounce on its bottom edge and drop out of sight,
// with a coin sound. The layer is created once per scene on the main layer
// (z-order 999) and reused; between rains every coin is hidden and the layer
// takes no touch, so it never blocks what lies beneath.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"
#include "engine/ui/layout.h"

// One coin: a sprite that plays the eight spinning frames.
class UICoin : public engine::Sprite {
public:
    static constexpr int kFrames = 8;
    static constexpr float kFrameSide = 65;
    static constexpr float kFrameSeconds = 0.1f;

    UICoin() = default;
    ~UICoin() override = default;
    bool init() override;
    std::string getDescription() const override { return "UICoin"; }

    // Starts the endless spin from a random frame.
    void Play();
    // The file of a spinning frame.
    static std::string frame_file(int frame);
};

class UIGoldRain : public engine::ui::Layout {
public:
    static constexpr int kCoins = 80;
    static constexpr int kZOrder = 999;
    static constexpr float kBounceOutSeconds = 0.2f;
    static constexpr float kBelowScreen = -150;

    UIGoldRain();
    ~UIGoldRain() override;

    // Makes sure the layer exists on the current main layer, then rains.
    static void ShowGoldRain();
    static UIGoldRain* Instance() { return instance_; }

    bool init() override;
    std::string getDescription() const override { return "UIGoldRain"; }
    void show_glod_rain();
    void on_play_finish(engine::Node* coin);

    const std::vector<UICoin*>& get_coins() const { return coins_; }

private:
    static UIGoldRain* instance_;
    std::vector<UICoin*> coins_;
};
