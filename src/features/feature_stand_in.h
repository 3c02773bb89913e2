// feature_stand_in: the one way a popup of a feature that is not built yet
// stands in for itself.
//
// A stand-in popup is an empty, hidden view named after the popup (its
// getDescription() is the popup's class name), hung on the current main
// layer as the real popup would be. The popup's Show functions open it with
// show(name, call): it comes to the next z-order and becomes visible; its
// Instance() hands it to the wait-visible queue through instance(name),
// which opens it in turn. Nobody can close an empty view, so once open it
// hides itself on its next tick and the queue goes on to the next popup.
//
// Every call keeps its text with its arguments ("SwitchItem(3)"), so that
// the callers can be tested for what they asked (tests/kit/shown_views.h).
// Widgets that their callers place themselves (a strip, a panel of a lobby
// page) keep their calls with keep(name, call) and open nothing.
//
// Making a popup real replaces its file pair's body: a UIPopups whose
// getDescription() is the same name, so a test that asks which views were
// shown stays true. This file goes with the last stand-in.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "ui/kit/UIBaseView.h"

class feature_stand_in : public UIBaseView {
public:
    // One kept call.
    struct kept_call {
        std::string name;   // the popup, "UIShop"
        std::string call;   // the call with its arguments, "SwitchItem(3)"; empty for an opening by the queue
        bool opened = false;  // the call opened the stand-in
        int z_order = 0;      // its z-order on the main layer when it opened
    };

    // The stand-in of that name under the current main layer, made hidden
    // when missing; null without a main layer. T is the popup's class (a
    // feature_stand_in with a default constructor).
    template <typename T = feature_stand_in>
    static T* instance(const std::string& name) {
        static_assert(std::is_base_of<feature_stand_in, T>::value, "a stand-in derives from feature_stand_in");
        feature_stand_in* found = find(name);
        if (found != nullptr) return dynamic_cast<T*>(found);
        if (main_root() == nullptr) return nullptr;
        return static_cast<T*>(adopt(new T(), name));
    }
    // Opens the stand-in of that name at the next z-order and keeps the call
    // that opened it; null (nothing kept) without a main layer.
    template <typename T = feature_stand_in>
    static T* show(const std::string& name, std::string call) {
        T* view = instance<T>(name);
        if (view != nullptr) view->open(std::move(call));
        return view;
    }
    // Keeps a call of that name that opens nothing.
    static void keep(const std::string& name, std::string call);

    // The call text: the function's name and its arguments, comma-separated
    // in brackets ("ShowPay(3001,hint)"); integers in decimal, bools as 0/1.
    template <typename... A>
    static std::string call_text(const char* function, const A&... arguments) {
        std::string text = std::string(function) + "(";
        bool first = true;
        (append(text, first, arguments), ...);
        (void)first;
        return text + ")";
    }

    // The calls kept so far, oldest first, and their reset.
    static const std::vector<kept_call>& kept();
    static void clear_kept();

    feature_stand_in() = default;
    ~feature_stand_in() override;
    std::string getDescription() const override { return name_; }
    // An opening by the queue (hidden to visible) is kept as an opening.
    void setVisible(bool visible) override;

protected:
    // Runs at each opening, shown directly or by the queue.
    virtual void on_open() {}

private:
    static feature_stand_in* find(const std::string& name);
    static feature_stand_in* adopt(feature_stand_in* view, const std::string& name);
    void open(std::string call);
    void opened(std::string call);
    void on_tick(float dt);

    static void append(std::string& text, bool& first, const std::string& value);
    static void append(std::string& text, bool& first, const char* value) { append(text, first, std::string(value)); }
    static void append(std::string& text, bool& first, bool value) {
        append(text, first, std::string(value ? "1" : "0"));
    }
    template <typename N, typename = std::enable_if_t<std::is_integral<N>::value>>
    static void append(std::string& text, bool& first, N value) {
        append(text, first, std::to_string(value));
    }

    std::string name_;
};
