// UIScreenshot: the in-game share of a screenshot of the game's frame.
// The game scene makes one while it is shown; Instance() is that one, or
// null outside a game. This body records the share requests it is given
// and shows nothing yet.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

class UIScreenshot {
public:
    UIScreenshot();
    ~UIScreenshot();
    UIScreenshot(const UIScreenshot&) = delete;
    UIScreenshot& operator=(const UIScreenshot&) = delete;

    // The widget of the shown game scene; null when there is none.
    static UIScreenshot* Instance();

    // Shares the frame's picture; the reward of prop_id is asked for once
    // the share has returned.
    void on_screenshot_share(int prop_id, int share_type, const std::string& text);

    struct share_call {
        int prop_id;
        int share_type;
        std::string text;
    };
    // The requests received so far, oldest first.
    const std::vector<share_call>& calls() const { return calls_; }

private:
    std::vector<share_call> calls_;
};
