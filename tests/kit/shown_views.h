// shown_views: what the player was shown on the main layer, for tests that
// check which popup a tap or a message opened.
//
//   shown_views::clear();
//   press(layer_->widget("bank"));
//   EXPECT_EQ(shown_views::shown(), std::vector<std::string>{"UIBank shown"});
//
// shown() names the views opened under the current main layer since
// clear(), in the order they came up (their z-order): a popup (a UIPopups)
// or another view (any UIBaseView, such as the node ranking or the game
// records) that is visible now and was not at clear(). screen() is the one
// list a table row compares (today the same as shown()). queued() names the
// views waiting in the wait-visible queue, exists() whether a view of that
// name hangs under the main layer. call_text() writes a call with its
// arguments as the rows name what a popup was asked for.
//
// Thread safety: main thread only.
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIPopups.h"

namespace shown_views {

namespace detail {
// The views visible at the last clear().
inline std::set<const UIBaseView*>& visible_at_clear() {
    static std::set<const UIBaseView*> views;
    return views;
}

inline bool under_main(const UIBaseView* view) { return UIBaseView::is_under_main(view); }
}  // namespace detail

// Forgets what was shown so far.
inline void clear() {
    auto& visible = detail::visible_at_clear();
    visible.clear();
    for (const UIBaseView* view : UIBaseView::live_views()) {
        if (view->isVisible()) visible.insert(view);
    }
}

// "NAME shown" for each view opened under the main layer since clear(), in
// the order they came up.
inline std::vector<std::string> shown() {
    std::vector<std::pair<int, std::string>> opened;  // (z-order, name), stable in opening order
    for (const UIBaseView* view : UIBaseView::live_views()) {
        if (!view->isVisible() || !detail::under_main(view)) continue;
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

// The one list a table row compares.
inline std::vector<std::string> screen() { return shown(); }

// A call as its text: the function's name and its arguments, comma-separated
// in brackets ("ShowPay(3001,hint)"); integers in decimal, bools as 0/1.
namespace detail {
inline void append(std::string& text, bool& first, const std::string& value) {
    if (!first) text += ",";
    first = false;
    text += value;
}
inline void append(std::string& text, bool& first, const char* value) { append(text, first, std::string(value)); }
inline void append(std::string& text, bool& first, bool value) { append(text, first, std::string(value ? "1" : "0")); }
template <typename N, typename = std::enable_if_t<std::is_integral<N>::value>>
inline void append(std::string& text, bool& first, N value) {
    append(text, first, std::to_string(value));
}
}  // namespace detail

template <typename... A>
std::string call_text(const char* function, const A&... arguments) {
    std::string text = std::string(function) + "(";
    bool first = true;
    (detail::append(text, first, arguments), ...);
    (void)first;
    return text + ")";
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
