// UINodePanel: the left half of lobby views 2 and 3, the page of one game as
// its node configuration switches it on: a ranking button, a game-record
// button, an award-centre button with a red dot, the node's guide row, the
// node's task list and the mascot (UIPetsPanel).
//
// Which parts show is decided once at init from the node's mask (a copy of
// the record taken then) together with the module word and the visible
// width; only the red dot changes later. A node the configuration lacks
// gives a page whose parts are all hidden.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "core/struct_config_records.h"
#include "scenes/lobby/lobby_mascot_panel.h"
#include "scenes/lobby/lobby_panels.h"
#include "ui/kit/UIButtonEx.h"

class UIGuidePanel;
class UINodeTaskPanel;

class UINodePanel : public lobby_view_panel {
public:
    // Bits of struct_node_data::mask.
    static constexpr uint32_t kMaskRecord = 0x1;
    static constexpr uint32_t kMaskTasks = 0x2;
    static constexpr uint32_t kMaskGuides = 0x4;
    static constexpr uint32_t kMaskAwardCentre = 0x8;
    static constexpr uint32_t kMaskMascot = 0x10;
    static constexpr uint32_t kMaskRanking = 0x10000;
    // The mascot shows only from this visible width on.
    static constexpr float kMascotMinWidth = 1100;

    UINodePanel();
    ~UINodePanel() override;
    static UINodePanel* create(int node_id);
    using engine::ui::Layout::init;
    virtual bool init(int node_id);
    std::string getDescription() const override { return "UINodePanel"; }
    // The task list, the guide row, then the mascot when it is visible.
    void enter() override;
    void leave() override;
    void setTouchEnabled(bool on) override;

    void on_btn_ranking(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_record(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_awardcenter(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_user_data(engine::Ref* object);
    void on_update_tip_welfarecenter(engine::Ref* object);

    int get_node_id() const { return node_id_; }
    const struct_node_data& get_node() const { return node_; }
    UIButtonEx* get_ranking() const { return ranking_; }
    UIButtonEx* get_record() const { return record_; }
    UIButtonEx* get_awardcenter() const { return awardcenter_; }
    UIGuidePanel* get_guides() const { return guides_; }
    UINodeTaskPanel* get_tasks() const { return tasks_; }
    UIPetsPanel* get_mascot() const { return mascot_; }

private:
    UIButtonEx* make_button(const char* picture, const engine::Vec2& at,
                            void (UINodePanel::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType),
                            bool pressed_zoom);
    void refresh_red_dot();

    int node_id_ = 0;
    struct_node_data node_;
    UIButtonEx* ranking_ = nullptr;
    UIButtonEx* record_ = nullptr;
    UIButtonEx* awardcenter_ = nullptr;
    UIGuidePanel* guides_ = nullptr;
    UINodeTaskPanel* tasks_ = nullptr;
    UIPetsPanel* mascot_ = nullptr;
    bus_listening listening_{this};
};
