// Drawing the lobby's 1280 x 720 frame with the software renderer, next to a
// plain Cairo fill of a surface of the same size in the same run. Prints
// the ratios at the end. Goal: the steady lobby frame under 1 ms.
//
// The lobby is the one the runner shows after the sample player's login:
// built from the bundled login server's reply and the bundled web server's
// replies (see hall_session.h), its after-login popups closed.
// BENCH_NOTICE_PAGE=<k> holds its notice pages at page k (from 0).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame_harness.h"
#include "hall_session.h"

namespace {

void lobby() {
    static bench::HallSession* session = [] {
        auto* s = new bench::HallSession();
        std::string error;
        if (!s->start("lobby_frame", error)) {
            std::fprintf(stderr, "bench_lobby_frame: %s\n", error.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        return s;
    }();
    (void)session;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::run_frame_benchmark(argc, argv, "BM_LobbyFrame", [] { lobby(); }, bench::hold_notice_page);
}
