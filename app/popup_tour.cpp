// The runner's popup tour.
#include "popup_tour.h"

#include <cstdio>
#include <utility>

#include "engine/director.h"
#include "engine/renderer.h"
#include "popup_table.h"
#include "ui/kit/UIBaseView.h"

namespace {

// Shown, on shown parents, under the current main layer.
bool shown(UIBaseView* view) {
    if (!UIBaseView::is_under_main(view)) {
        return false;
    }
    // The walk starts at the view itself, so one hidden node anywhere up the chain makes it count
    // as not shown.
    for (engine::Node* n = view; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

std::set<UIBaseView*> shown_views() {
    std::set<UIBaseView*> out;
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (shown(view)) {
            out.insert(view);
        }
    }
    return out;
}

// The result lets a caller count a failed picture; the log line is written either way.
bool save(const std::string& path) {
    if (engine::Renderer::captureScene(path)) {
        std::printf("hall_runner: screenshot %s\n", path.c_str());
        return true;
    }
    std::fprintf(stderr, "hall_runner: could not save the screenshot %s\n", path.c_str());
    return false;
}

}  // namespace

// The rows are held as plain pointers and not owned, so they must outlive the tour.
popup_tour::popup_tour(std::vector<const popup_row*> rows, std::string shots_folder, std::string screenshot)
    : rows_(std::move(rows)), shots_folder_(std::move(shots_folder)), screenshot_(std::move(screenshot)) {}

// A set screenshot file wins over the folder; an empty result means no picture is wanted. With the
// folder "out" and the name "bag" the path is "out/popup_bag.png".
std::string popup_tour::picture_path(const std::string& name) const {
    if (!screenshot_.empty()) {
        return screenshot_;
    }
    if (shots_folder_.empty()) {
        return std::string();
    }
    return shots_folder_ + "/popup_" + name + ".png";
}

void popup_tour::finish() {
    stage_ = kFinished;
    std::printf("hall_runner: popup tour over: %zu opened, %d failed\n", rows_.size(), failures_);
    engine::Director::getInstance()->end();
}

// Each call does the work of one stage at most and returns, so frames run between opening,
// shooting and closing. elapsed must come from one running clock, since the waits are differences
// from since_.
void popup_tour::tick(double elapsed, bool lobby_ready) {
    switch (stage_) {
    case kWaitLobby:
        if (lobby_ready) {
            // The plain lobby, what each popup's picture is compared with.
            if (!shots_folder_.empty()) {
                // A failed lobby picture is logged but not added to failures_.
                save(shots_folder_ + "/lobby.png");
            }
            stage_ = kOpen;
        } else if (elapsed > kStartSeconds) {
            std::printf("hall_runner: popup tour gives up: the lobby was not ready in %.0f s\n", kStartSeconds);
            // No row was opened, so each one counts: three rows give three failures.
            failures_ += static_cast<int>(rows_.size());
            finish();
        }
        return;
    case kOpen: {
        // An empty list ends here too, on the first look after the lobby is ready.
        if (next_ >= rows_.size()) {
            finish();
            return;
        }
        // Taken before open(), since the later stages know the popup's views only by their absence
        // from this set.
        before_ = shown_views();
        std::printf("hall_runner: opening the popup %s\n", rows_[next_]->name);
        rows_[next_]->open();
        stage_ = kShoot;
        since_ = elapsed;
        return;
    }
    case kShoot: {
        // A popup opened at 10.0 s is shot on the first look at 11.5 s or later.
        if (elapsed - since_ < kShotSeconds) {
            return;
        }
        const char* name = rows_[next_]->name;
        if (rows_[next_]->view_shown != nullptr) {
            // A lobby view: shot while it shows, then left the player's way.
            if (!rows_[next_]->view_shown()) {
                std::printf("hall_runner: the lobby view %s did not show\n", name);
                ++failures_;
            }
            const std::string path = picture_path(name);
            if (!path.empty() && !save(path)) {
                ++failures_;
            }
            if (rows_[next_]->leave_view != nullptr) {
                rows_[next_]->leave_view();
            }
            closing_.clear();
            stage_ = kClose;
            since_ = elapsed;
            return;
        }
        opened_.clear();
        for (UIBaseView* view : shown_views()) {
            if (before_.count(view) == 0) {
                opened_.push_back(view);
            }
        }
        // The picture is still taken, so one row can add two failures: nothing shown and nothing
        // saved.
        if (opened_.empty()) {
            std::printf("hall_runner: the popup %s showed nothing\n", name);
            ++failures_;
        }
        const std::string path = picture_path(name);
        if (!path.empty() && !save(path)) {
            ++failures_;
        }
        closing_.clear();
        for (UIBaseView* view : opened_) {
            view->setVisible(false);  // closes with its animation
            closing_.insert(view);
        }
        stage_ = kClose;
        since_ = elapsed;
        return;
    }
    case kClose: {
        // A view the popup brought on its way (a reply's message box) is
        // closed as well.
        bool closed = true;
        for (UIBaseView* view : shown_views()) {
            if (before_.count(view) != 0) {
                continue;
            }
            closed = false;
            // insert reports true only the first time, so a view is told to close once. A late
            // view does not move since_, so the bound still holds.
            if (closing_.insert(view).second) {
                view->setVisible(false);
            }
        }
        if (!closed && elapsed - since_ < kCloseSeconds) {
            return;
        }
        // Running out of time is logged without counting as a failure. A view still showing at the
        // next kOpen lands in before_ and is not taken for the next popup's.
        if (!closed) {
            std::printf("hall_runner: the popup %s did not close in %.0f s\n", rows_[next_]->name, kCloseSeconds);
        }
        // Advanced only here, because kShoot and kClose still read the current row through next_.
        ++next_;
        stage_ = kOpen;
        return;
    }
    case kFinished:
        return;
    }
}
