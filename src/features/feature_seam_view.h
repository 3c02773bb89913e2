// feature_seam_view: the stand-in view of a popup whose subsystem is not
// built yet, for the callers that only ask for its instance (to queue it on
// the wait-visible queue of UIBaseView) instead of showing it. One hidden,
// empty view per popup name lives under the current main layer; its
// description is the popup's name, so a test sees what was queued, and when
// the queue shows it the call "NAME shown" is recorded
// (features/feature_calls.h). Nobody can close it, so it hides itself on
// its next tick and the queue goes on.
//
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <string>

#include "ui/kit/UIBaseView.h"

class feature_seam_view : public UIBaseView {
public:
    // The view of that name under the current main layer, made hidden when
    // missing; null without a main layer.
    static feature_seam_view* get(const std::string& name);

    ~feature_seam_view() override;
    std::string getDescription() const override { return name_; }
    void setVisible(bool visible) override;
    // Runs each time the view is made visible (an opening of the popup).
    void set_on_shown(std::function<void()> on_shown) { on_shown_ = std::move(on_shown); }

private:
    void on_tick(float dt);

    std::string name_;
    std::function<void()> on_shown_;
};
