// UIGuidePanel: a row of guide entries (picture buttons that post their task
// command), in the task popup, on the contest page and on a lobby page. Each
// entry is a guide record of the configuration; its show condition decides
// whether it is shown, its operation condition whether it is highlighted
// with a red dot (highlighted entries first). The row lays itself out anew
// at every enter and on every change of the own data. With no entry shown a
// hint picture fills the row; entries wider than the row scroll back and
// forth by themselves until the player first scrolls the row.
//
// UIGuideItem: one entry, a button with the guide's picture
// "common/guide/<id>.png".
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "ui/kit/UIButtonEx.h"

class UIGuideItem : public UIButtonEx {
public:
    static UIGuideItem* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIGuideItem"; }
    // Takes the guide's record (kept as it was when there is none), its
    // picture and the red dot's place.
    void initGuideItem(int id);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_guide_id() const { return guide_id_; }
    const struct_guide_data& get_guide() const { return guide_; }

private:
    int guide_id_ = 0;
    struct_guide_data guide_;
};

class UIGuidePanel : public engine::ui::Layout {
public:
    // Speed of the automatic scroll and its pause at each end.
    static constexpr float kScrollSpeed = 30;
    static constexpr float kScrollPause = 2;

    UIGuidePanel();
    ~UIGuidePanel() override;

    static UIGuidePanel* create(int width, int height, std::vector<int> guide_ids, std::string owner);
    using engine::ui::Layout::init;
    bool init(int width, int height, std::vector<int> guide_ids, std::string owner);
    std::string getDescription() const override { return "UIGuidePanel"; }
    // Evaluates the conditions and lays the shown guides out.
    void enter();
    void leave() {}
    void on_update_user_data(engine::Ref* object);
    // The number of guides shown by the last enter.
    int get_visible_count() const { return visible_count_; }
    // 1 hides the background.
    void set_bgtype(int type);
    void setTouchEnabled(bool enabled) override;
    // The row keeps its anchor (0, 0).
    void setAnchorPoint(const engine::Vec2&) override {}
    // Starts the back-and-forth scroll when the entries are wider than the row.
    void play();
    void on_btn_touch(engine::Ref* sender, engine::ui::ScrollView::EventType type);

    // The ids of the caller that have a record, in the caller's order.
    const std::vector<int>& get_guide_ids() const { return guide_ids_; }
    const std::string& get_owner() const { return owner_; }
    const std::vector<UIGuideItem*>& get_items() const { return items_; }
    engine::ui::ScrollView* get_scroll() const { return scroll_; }
    engine::ui::ImageView* get_hint() const { return hint_; }
    engine::ui::ImageView* get_background() const { return back_; }
    bool is_auto_scrolling() const { return auto_scrolling_; }

private:
    // Lays out the ids on the entries; returns the placed width.
    float place(const std::vector<int>& highlighted, const std::vector<int>& plain);

    std::vector<int> guide_ids_;
    std::string owner_;
    std::vector<UIGuideItem*> items_;
    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ImageView* hint_ = nullptr;
    engine::ui::ScrollView* scroll_ = nullptr;
    bool auto_scrolling_ = false;
    int visible_count_ = 0;
    bus_listening listening_{this};
};
