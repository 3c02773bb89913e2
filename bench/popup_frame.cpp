// Frames with the five heaviest popups over the lobby (the shop, the
// exchange centre, the user centre, the welfare centre and the mail page),
// drawn with the software renderer into a 1280 x 720 frame buffer, next to
// the plain lobby and a plain Cairo fill in the same run. The lobby is the
// sample player's after the login (hall_session.h); each popup is opened
// as the runner's popup table opens it and its replies are let land.
//
//   BM_PopupFrame_<popup>          the steady frame with the popup open
//   BM_PopupFrame_<popup>Animated  one frame of time passes before each
//   BM_PopupOpening_<popup>        one whole opening (the frames from the
//                                  open call until the opening animation
//                                  has ended); counters: the frames, the
//                                  longest one (ms) and the frames over
//                                  16.7 ms (dropped at 60 Hz); `open_ms`
//                                  is the open call itself (building the
//                                  popup, sending its requests)
//
// Each opening frame is its update (actions, schedules) and its drawing.
// Every opening frame is compared with a full redraw of the same frame
// (untimed); a difference fails the benchmark. BENCH_OPENING_FRAMES=1
// prints the time of every opening frame. Goals: the popup frame under
// 2 ms, no opening frame over 16.7 ms.
//
// The lobby's notice pages turn every 10 s of the wall clock, so the lobby
// behind a popup is in whichever phase the run reaches it in; the page with
// the game notice's armature (a turning glow under the popup's panel) is
// the heaviest. BENCH_NOTICE_PAGE=<k> holds the pages at page k (from 0)
// through every frame (bench::hold_notice_page).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/frame_buffer.h"
#include "features/social/UISystemNotice.h"
#include "frame_harness.h"
#include "hall_session.h"
#include "popup_table.h"
#include "ui/kit/UIPopups.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;

constexpr double kFrameBudgetMs = 1000.0 / 60.0;
// Bounds, in frames of virtual time: an opening or a closing longer than
// this is an error; frames run after the replies landed.
constexpr int kMaxAnimationFrames = 120;
constexpr int kSettleFrames = 30;
constexpr int kSettleRounds = 20;
constexpr int kQuietMs = 30000;
constexpr int kOpeningIterations = 10;
// Lobby frames drawn (untimed) before each opening.
constexpr int kLobbyFrames = 10;

void open_mail() {
    UISystemNotice::ShowSystemNotice();
    if (UISystemNotice* popup = UISystemNotice::Instance()) popup->switch_layout(UISystemNotice::kPageMail);
}

struct Popup {
    const char* name;  // in the benchmarks' names
    const char* row;   // the popup table's row; null: `open`
    void (*open)();
};

const Popup kPopups[] = {
    {"Shop", "shop-gold", nullptr},         {"Exchange", "exchange", nullptr}, {"UserCenter", "UIUserCenter", nullptr},
    {"Welfare", "welfare", nullptr},        {"Mail", nullptr, open_mail},
};

bench::HallSession& session() {
    static bench::HallSession* s = [] {
        auto* created = new bench::HallSession();
        std::string error;
        if (!created->start("popup_frame", error)) {
            std::fprintf(stderr, "bench_popup_frame: %s\n", error.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        return created;
    }();
    return *s;
}

std::set<UIBaseView*> shown_views() {
    std::set<UIBaseView*> out;
    for (UIBaseView* view : UIBaseView::live_views()) {
        if (UIBaseView::is_under_main(view) && view->isVisibleInWorld()) out.insert(view);
    }
    return out;
}

bool animating(const std::vector<UIPopups*>& popups) {
    for (UIPopups* popup : popups) {
        if ((popup->get_back() != nullptr && popup->get_back()->getNumberOfRunningActions() > 0) ||
            (popup->get_mask() != nullptr && popup->get_mask()->getNumberOfRunningActions() > 0)) {
            return true;
        }
    }
    return false;
}

// The popup that is open now (its name), and the views it showed.
struct Opened {
    const Popup* popup = nullptr;
    std::vector<UIPopups*> popups;
};
Opened g_opened;

// Frames until no reply is on its way and none comes after a few more.
void settle() {
    for (int round = 0; round < kSettleRounds; ++round) {
        testkit::queued_work_until([] { return bench::HallSession::settled(); }, kQuietMs);
        engine::testing::advanceFrames(3);
        if (bench::HallSession::settled()) break;
    }
    engine::testing::advanceFrames(kSettleFrames);
}

void close_open_popup() {
    for (UIPopups* popup : g_opened.popups) {
        if (popup->isVisible() && popup->isTouchEnabled()) popup->setVisible(false);
    }
    for (int i = 0; i < kMaxAnimationFrames && animating(g_opened.popups); ++i) engine::testing::advanceFrames(1);
    g_opened = Opened{};
    settle();
}

// Opens the popup; the views it shows go to g_opened.
void open_popup(const Popup& popup) {
    const std::set<UIBaseView*> before = shown_views();
    if (popup.row != nullptr) {
        find_popup_row(popup.row)->open();
    } else {
        popup.open();
    }
    g_opened.popup = &popup;
    engine::testing::advanceFrames(1);
    for (UIBaseView* view : shown_views()) {
        if (before.count(view) == 0) {
            if (auto* p = dynamic_cast<UIPopups*>(view)) g_opened.popups.push_back(p);
        }
    }
}

// The popup open and settled, any other closed.
void show_settled(const Popup& popup) {
    session();
    if (g_opened.popup == &popup) return;
    if (g_opened.popup != nullptr) close_open_popup();
    open_popup(popup);
    settle();
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void opening(benchmark::State& state, const Popup& popup) {
    session();
    if (g_opened.popup != nullptr) close_open_popup();
    engine::Director* director = engine::Director::getInstance();
    const auto paint = [director](engine::Renderer& renderer) { director->drawFrame(renderer); };
    engine::FrameBuffer frame(kFrameWidth, kFrameHeight);
    frame.draw(paint);
    engine::Renderer fresh(kFrameWidth, kFrameHeight);
    double longest = 0.0, open_ms = 0.0;
    int frames = 0, dropped = 0, whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (g_opened.popup != nullptr) close_open_popup();
        // The lobby as the screen draws it before the opening: frame after
        // frame while its own animations run.
        for (int i = 0; i < kLobbyFrames; ++i) {
            engine::testing::advanceFrames(1);
            bench::hold_notice_page();
            frame.draw(paint);
        }
        state.ResumeTiming();
        const std::set<UIBaseView*> before = shown_views();
        auto start = std::chrono::steady_clock::now();
        if (popup.row != nullptr) {
            find_popup_row(popup.row)->open();
        } else {
            popup.open();
        }
        open_ms += ms_since(start);
        g_opened.popup = &popup;
        bool first = true;
        for (int i = 0; i < kMaxAnimationFrames && (first || animating(g_opened.popups)); ++i) {
            start = std::chrono::steady_clock::now();
            engine::testing::advanceFrames(1);
            frame.draw(paint);
            const double ms = ms_since(start);
            state.PauseTiming();
            if (first) {
                for (UIBaseView* view : shown_views()) {
                    if (before.count(view) == 0) {
                        if (auto* p = dynamic_cast<UIPopups*>(view)) g_opened.popups.push_back(p);
                    }
                }
                first = false;
            }
            if (std::getenv("BENCH_OPENING_FRAMES") != nullptr) {
                const engine::FrameBuffer::FrameStats& stats = frame.getLastFrameStats();
                std::printf("opening %s frame %d: %.2f ms%s, %zu items from the picture below\n", popup.name, i, ms,
                            stats.whole ? " (whole)" : "", stats.itemsBelow);
            }
            longest = std::max(longest, ms);
            ++frames;
            if (ms > kFrameBudgetMs) ++dropped;
            if (frame.getLastFrameStats().whole) ++whole;
            paint(fresh);
            if (!bench::same_pixels(frame.getCanvas(), fresh)) {
                // The timer stays paused: the benchmark ends with its error.
                state.SkipWithError("an opening frame differs from a full redraw");
                break;
            }
            bench::hold_notice_page();
            state.ResumeTiming();
        }
        if (state.error_occurred()) break;
    }
    const double n = double(state.iterations());
    state.counters["frames"] = frames / n;
    state.counters["longest_ms"] = longest;
    state.counters["dropped"] = dropped;
    state.counters["whole"] = whole / n;
    state.counters["open_ms"] = open_ms / n;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    const auto lobby = [] {
        session();
        if (g_opened.popup != nullptr) close_open_popup();
    };
    benchmark::RegisterBenchmark("BM_LobbyFrame", [lobby](benchmark::State& state) {
        bench::draw_frames(state, lobby, bench::FrameKind::Steady);
    })->Unit(benchmark::kMillisecond);
    for (const Popup& popup : kPopups) {
        const std::string frame = std::string("BM_PopupFrame_") + popup.name;
        const auto prepare = [&popup] {
            show_settled(popup);
            bench::hold_notice_page();
        };
        benchmark::RegisterBenchmark(frame.c_str(), [prepare](benchmark::State& state) {
            bench::draw_frames(state, prepare, bench::FrameKind::Steady);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((frame + "Animated").c_str(), [prepare](benchmark::State& state) {
            bench::draw_frames(state, prepare, bench::FrameKind::Animated, bench::hold_notice_page);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_PopupOpening_") + popup.name).c_str(),
                                     [&popup](benchmark::State& state) { opening(state, popup); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kOpeningIterations);
        reporter.add(frame, "BM_LobbyFrame");
        reporter.add(frame, "BM_CairoFill");
    }
    reporter.add("BM_LobbyFrame", "BM_CairoFill");
    benchmark::RegisterBenchmark("BM_CairoFill", bench::cairo_fill)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
