// Sets the lobby's popups aside for the end-to-end roads: after a login or
// a step, the lobby brings popups of its own (the after-login hints, the
// automatic popups of a node, notices), some of them only when a reply
// lands. A popup that comes up late takes the road's next tap, and on a
// machine loaded by a parallel (sanitizer) run the replies that bring them
// land many frames later than on an idle one. set_lobby_popups_aside()
// closes every popup over the lobby and drops the queued ones until the
// lobby is quiet: no reply in flight and no popup open for kQuietFrames
// frames in a row.
//
// Thread safety: the test's (main) thread.
#pragma once

#include <vector>

#include "engine/http_client.h"
#include "kit/polling.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIPopups.h"

namespace testkit {

// Frames in a row without a popup open or a reply in flight (half a second
// of virtual time).
constexpr int kQuietFrames = 30;

// A popup open over the lobby. One that is closing stays visible while it
// plays its leave animation, with its touches off: it no longer counts.
inline bool open_over_lobby(UIBaseView* view) {
    if (!UIBaseView::is_under_main(view) || !view->isVisible()) return false;
    auto* popup = dynamic_cast<UIPopups*>(view);
    return popup == nullptr || popup->isTouchEnabled();
}

// False when the lobby was not quiet within timeout_ms of real time.
inline bool set_lobby_popups_aside(int timeout_ms) {
    int quiet = 0;
    return frames_until(
        [&] {
            UIBaseView::clearWaitVisible();
            bool any = false;
            const std::vector<UIBaseView*> views = UIBaseView::live_views();
            for (UIBaseView* view : views) {
                if (open_over_lobby(view)) {
                    view->setVisible(false);
                    any = true;
                }
            }
            const bool idle = !any && engine::network::HttpClient::getInstance()->pendingCount() == 0;
            quiet = idle ? quiet + 1 : 0;
            return quiet >= kQuietFrames;
        },
        timeout_ms);
}

}  // namespace testkit
