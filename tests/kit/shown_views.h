// shown_views: what the player was shown on the main layer, for tests that
// check which popup a tap or a message opened.
//
//   shown_views::clear();
//   press(layer_->widget("bank"));
//   EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIBank shown"});
//
// shown() names the views opened under the current main layer since
// clear(), in the order they came up (their z-order): a stand-in popup at
// each opening (features/feature_stand_in.h), a real popup (a UIPopups) or
// view (any other UIBaseView, such as the node ranking or the game records)
// that is visible now and was not at clear(). Since a real popup or view
// has the stand-in's getDescription(), "UIBank shown" stays true when the
// real popup replaces its stand-in.
//
// kept() gives the calls the stand-ins kept with their arguments
// ("UIShop: SwitchItem(3)", "UIMatch: ShowMatch(106)"), for rows that need
// what a popup was asked for; those rows change when the popup becomes real.
// An opening without arguments is in shown() only. screen() is shown() and
// then kept(), the one list a table row compares. queued() names the views
// waiting in the wait-visible queue, exists() whether a view of that name
// hangs under the main layer.
//
// Thread safety: main thread only.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "features/feature_stand_in.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIPopups.h"

namespace shown_views {

namespace detail {
// The real popups visible at the last clear().
inline std::set<const UIBaseView*>& visible_at_clear() {
    static std::set<const UIBaseView*> views;
    return views;
}

// A real popup, or a real view of a lobby page (a UIBaseView with a frame of
// its own, such as the game records).
inline bool is_real_popup(const UIBaseView* view) {
    return dynamic_cast<const feature_stand_in*>(view) == nullptr;
}

inline bool under_main(const UIBaseView* view) { return UIBaseView::is_under_main(view); }
}  // namespace detail

// Forgets what was shown and kept so far.
inline void clear() {
    feature_stand_in::clear_kept();
    auto& visible = detail::visible_at_clear();
    visible.clear();
    for (const UIBaseView* view : UIBaseView::live_views()) {
        if (detail::is_real_popup(view) && view->isVisible()) visible.insert(view);
    }
}

// "NAME shown" for each view opened under the main layer since clear(), in
// the order they came up.
inline std::vector<std::string> shown() {
    std::vector<std::pair<int, std::string>> opened;  // (z-order, name), stable in opening order
    for (const feature_stand_in::kept_call& call : feature_stand_in::kept()) {
        if (call.opened) opened.emplace_back(call.z_order, call.name);
    }
    for (const UIBaseView* view : UIBaseView::live_views()) {
        if (!detail::is_real_popup(view) || !view->isVisible() || !detail::under_main(view)) continue;
        if (detail::visible_at_clear().count(view) != 0) continue;
        opened.emplace_back(view->getLocalZOrder(), view->getDescription());
    }
    std::stable_sort(opened.begin(), opened.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& view : opened) out.push_back(view.second + " shown");
    return out;
}

// Whether `name` opened since clear().
inline bool was_shown(const std::string& name) {
    const std::vector<std::string> all = shown();
    return std::find(all.begin(), all.end(), name + " shown") != all.end();
}

namespace detail {
// An opening without arguments ("ShowBank()", or by the queue) says no more
// than shown() does.
inline bool says_more(const feature_stand_in::kept_call& call) {
    if (call.call.empty()) return false;
    const size_t size = call.call.size();
    return !call.opened || size < 2 || call.call.compare(size - 2, 2, "()") != 0;
}
}  // namespace detail

// The calls the stand-ins kept since clear(), "NAME: call", oldest first.
inline std::vector<std::string> kept() {
    std::vector<std::string> out;
    for (const feature_stand_in::kept_call& call : feature_stand_in::kept()) {
        if (detail::says_more(call)) out.push_back(call.name + ": " + call.call);
    }
    return out;
}

// shown(), then kept().
inline std::vector<std::string> screen() {
    std::vector<std::string> out = shown();
    for (std::string& call : kept()) out.push_back(std::move(call));
    return out;
}

// Every call stand-in `name` kept since clear(), oldest first, with or
// without arguments.
inline std::vector<std::string> kept(const std::string& name) {
    std::vector<std::string> out;
    for (const feature_stand_in::kept_call& call : feature_stand_in::kept()) {
        if (call.name == name && !call.call.empty()) out.push_back(call.call);
    }
    return out;
}

// The names of the views in the wait-visible queue, first first.
inline std::vector<std::string> queued() {
    std::vector<std::string> out;
    for (const UIBaseView* view : UIBaseView::wait_visible()) out.push_back(view->getDescription());
    return out;
}

// Whether a view of that name hangs under the main layer.
inline bool exists(const std::string& name) {
    for (const UIBaseView* view : UIBaseView::live_views()) {
        if (detail::under_main(view) && view->getDescription() == name) return true;
    }
    return false;
}

}  // namespace shown_views
