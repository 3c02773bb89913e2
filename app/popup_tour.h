// The runner's popup tour (hall_runner --popup NAME[,NAME...] | all): once
// the lobby runs and the scripted player has closed the after-login hints,
// it saves a PNG of the plain lobby, then opens each named popup in turn
// from the popup table, saves a PNG of it 1.5 s after it opened, closes it
// and goes on; after the last one it ends the director. A popup that shows
// no view is named in the log and counts as a failure. Every wait is
// bounded.
//
// Thread safety: main thread only (called from the runner's frame hook).
#pragma once

#include <set>
#include <string>
#include <vector>

struct popup_row;
class UIBaseView;

class popup_tour {
public:
    // A popup is shot this long after it opened.
    static constexpr double kShotSeconds = 1.5;
    // A closed popup is waited for this long at most (its closing
    // animation) before the next one opens.
    static constexpr double kCloseSeconds = 3.0;
    // The lobby must be running, done with its hints, this long after the
    // start at most; else the tour gives up.
    static constexpr double kStartSeconds = 120.0;

    // rows: the popups to open, in order. shots_folder: where
    // popup_NAME.png and lobby.png go; screenshot: the file of the one
    // popup's picture instead (when set, with exactly one row).
    popup_tour(std::vector<const popup_row*> rows, std::string shots_folder, std::string screenshot);

    // One look; lobby_ready says that the lobby runs and its hints are
    // closed.
    void tick(double elapsed, bool lobby_ready);

    bool finished() const { return stage_ == kFinished; }
    // Popups that did not open or whose picture was not saved.
    int failures() const { return failures_; }

private:
    enum stage { kWaitLobby, kOpen, kShoot, kClose, kFinished };

    void finish();
    std::string picture_path(const std::string& name) const;

    std::vector<const popup_row*> rows_;
    std::string shots_folder_;
    std::string screenshot_;
    stage stage_ = kWaitLobby;
    size_t next_ = 0;
    double since_ = 0.0;
    int failures_ = 0;
    std::set<UIBaseView*> before_;   // the views shown before the popup opened
    std::vector<UIBaseView*> opened_;  // the views it showed
    std::set<UIBaseView*> closing_;    // the views it was told to close
};
