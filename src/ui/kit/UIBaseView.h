// UIBaseView: the base of every popup and full-screen view layered over a
// scene.
//
// Process-wide it keeps the live views (every view constructed and not yet
// destroyed, in construction order) and the wait-visible queue through which
// automatic popups are shown one after another: the driver's tick calls
// on_update(), which shows the first queued view once no view is visible.
// onKeyBackClicked() offers the device's back key to the topmost visible
// view (after the busy overlay, which swallows it while it locks the
// screen). Neither list owns its views; a view's destructor takes itself
// out of both.
//
// Single instances: popup classes keep one pointer to their object and
// reuse it while it hangs under the current main layer's root widget; see
// main_root() and attach_to_main().
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/class_action_manager.h"
#include "engine/ui/layout.h"

class UIBaseView : public engine::ui::Layout, public class_page_object {
public:
    UIBaseView();
    ~UIBaseView() override;

    // Size of the visible area, anchor (0, 0), position (0, 0).
    bool init() override;
    std::string getDescription() const override { return "UIBaseView"; }

    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    // False means the key was consumed.
    virtual bool on_key_back_clicked() { return false; }

    // The queue: returns its length. A null view changes nothing.
    static int insertWaitVisible(UIBaseView* view);
    static int deleteWaitVisible(UIBaseView* view);
    static void clearWaitVisible();
    // One step of the queue (one view at most per call).
    static void on_update();
    // The back-key dispatch; true when no view consumed the key.
    static bool onKeyBackClicked();

    static const std::vector<UIBaseView*>& live_views();
    static const std::vector<UIBaseView*>& wait_visible();

    // The root widget of the current main layer (a touch-group layer), or
    // null when there is no main layer.
    static engine::ui::Layout* main_root();
    // Whether a single-instance object may be reused: it hangs under the
    // current main root.
    static bool is_under_main(const engine::Node* object);
    // Adds a new single-instance object to the current main layer.
    static void attach_to_main(engine::ui::Widget* object);
};
