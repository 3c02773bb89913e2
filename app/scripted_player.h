// The runner's scripted player: on the login screen it does what a new
// player does, through the engine's tap and typing helpers: it accepts the
// agreement popup, ticks the agreement box, taps the account button, types
// the account and password into the account popup and presses OK. When the
// screen logs in by itself it never gets a button to press and does nothing.
// A box on the launch screen (no network, no trusted init host) or on the
// login screen (the login refused) ends its road at once: it gives up with
// the box's text.
//
// In the lobby it then closes the popups the after-login hints bring, taps
// the icon of its game (the icon may first download the package: it waits;
// a game of several sites shows their list, where it taps the first gold
// site), plays one round at the table (ready, open, the verdict, which it
// leaves showing for kVerdictSeconds) and leaves; back in the lobby it
// closes the after-game popups and is done. Every wait is bounded: a road
// that does not go on is given up with a log line, and the player stays
// where it is.
//
// Thread safety: main thread only (called from the runner's frame hook).
#pragma once

#include <string>

class scene_room;

class scripted_player {
public:
    // Seconds between two steps, so that every pop-in has ended.
    static constexpr double kStepSeconds = 0.5;
    // A new scene is left alone this long (the lobby fades in).
    static constexpr double kSettleSeconds = 2.0;
    // Bounds of the game road: the icon's download and the room's entry,
    // the round at the table.
    static constexpr double kEnterSeconds = 60.0;
    static constexpr double kRoundSeconds = 30.0;
    // The round's verdict stays on the table this long before the leave.
    static constexpr double kVerdictSeconds = 1.0;
    // Popups closed in one lobby visit at most (a popup that keeps coming
    // back does not hold the player forever).
    static constexpr int kMaxCloses = 20;
    // Quiet this long (no popup, no web request out: a popup a hint brings
    // may wait for its reply) before the lobby counts as done with its
    // hints.
    static constexpr double kQuietSeconds = 1.5;
    // The lobby's popups are waited for and closed this long at most after
    // the lobby starts; then the player goes on regardless.
    static constexpr double kHintSeconds = 20.0;
    // The mode of a gold site, the kind the player enters from a site list.
    static constexpr int kGoldSiteMode = 1;

    // game: the game whose icon is tapped after the login; 0: none (the
    // player closes the after-login hints' popups and stays in the lobby).
    explicit scripted_player(std::string account, std::string password, int game = 0);

    // One look at the running scene; acts at most once per step, and not at
    // all while `may_act` is false (the runner holds it so while a new
    // scene waits for its picture; its time in the scene still counts).
    void tick(double elapsed, bool may_act = true);

    // Back in the lobby after the round, with its popups closed (with no
    // game: in the lobby, its hints' popups closed).
    bool done() const { return stage_ == kDone && failure_.empty(); }

    // Why the player cannot go on: the box the launch or the login brought
    // ("the launch failed: ...", "the login failed: ..."), or a bounded wait
    // that ran out; empty while it can.
    const std::string& failure() const { return failure_; }

    // Lobby visits so far whose popups are closed and that show the lobby
    // itself (counted once per visit, at the step the player moves on):
    // the runner saves a picture of each.
    int clear_lobbies() const { return clear_lobbies_; }

    // Whether the lobby the player is in shows what it came with: a popup
    // of its hints shown and done with its pop-in, or none come in the time
    // the player waits for them (true outside a lobby visit). The runner
    // takes the lobby's picture then, and the player acts only after it.
    bool lobby_came(double elapsed) const;

    // Rounds whose verdict shows at the table (counted in the frame it
    // appears): the runner saves a picture of each.
    int verdicts() const { return verdicts_; }

    // How far the road came, for a run that ends before the player is
    // done ("the player did not reach the lobby").
    std::string where() const;

    // The text of the message box over the running scene, done with its
    // pop-in; empty when none shows.
    static std::string shown_message_text();

private:
    enum stage { kLogin, kLobby, kEntering, kTable, kBack, kDone };

    bool act();
    bool act_login();
    bool act_lobby(double now);
    bool act_table(double now);
    bool close_popup();
    bool tap_first_site(scene_room* scene);
    void enter_stage(stage next);
    void give_up(const std::string& why);

    std::string account_;
    std::string password_;
    int game_ = 0;
    double next_ = 0.0;
    int logons_typed_ = 0;
    stage stage_ = kLogin;
    std::string scene_name_;  // the running scene's, to see it change
    double scene_since_ = 0.0;
    double stage_since_ = 0.0;
    int closes_ = 0;
    bool real_name_sent_ = false;
    int taps_ = 0;  // ready and open taps of the round
    double now_ = 0.0;
    double last_popup_ = 0.0;  // when a popup was last seen
    double last_request_ = 0.0;  // when the hall last had a web request out
    int clear_lobbies_ = 0;
    int verdicts_ = 0;
    double verdict_since_ = -1.0;  // when this round's verdict showed; negative: not yet
    bool lobby_counted_ = false;  // this lobby visit is counted in clear_lobbies_
    std::string failure_;
};
