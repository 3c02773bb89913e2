// The runner's scripted player: on the login screen it does what a new
// player does, through the engine's tap and typing helpers: it accepts the
// agreement popup, ticks the agreement box, taps the account button, types
// the account and password into the account popup and presses OK. When the
// screen logs in by itself it never gets a button to press and does nothing.
//
// Thread safety: main thread only (called from the runner's frame hook).
#pragma once

#include <string>

class scripted_player {
public:
    // Seconds between two steps, so that every pop-in has ended.
    static constexpr double kStepSeconds = 0.5;

    scripted_player(std::string account, std::string password);

    // One look at the running scene; acts at most once per step.
    void tick(double elapsed);

private:
    bool act();

    std::string account_;
    std::string password_;
    double next_ = 0.0;
    int logons_typed_ = 0;
};
