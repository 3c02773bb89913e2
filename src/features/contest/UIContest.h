// UIContest: the contest view, lobby view 4: the contests the player can
// sign up for or enter, one row (UIContestItem) per contest, under a guide
// panel of the contest node's guide entries.
//
// While shown it fetches the contest list (URL id 148, once per entering
// unless a list is kept) and the status list (URL id 149) without the busy
// overlay (its own loading animation shows until both arrived), requests
// the status every 10 s and on "MSG_UPDATE_CONTEST_DATA" (unless a status
// reply is on its way), and rebuilds its rows after every successful reply
// while visible. Rows: enabled contests that are open or not yet open, and
// started ones the player signed up for; placed started-and-signed-up first,
// then open and signed up, open and not signed up, not yet open, each group
// in the status list's order.
//
// A row shows the first prize, title, players, brief, the start (day and
// time, a countdown within the hour, or the full-house rule), its state and
// its sign-up cost; a tap on it or on its sign-up button opens the contest
// detail popup, its enter button enters the contest room ("enter:%d").
// A row posts "MSG_UPDATE_CONTEST_DATA" once when its sign-up opens or its
// contest starts. Rows are never destroyed while the view lives: they move
// between the rows in use and the pool.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "features/contest/struct_contest_data.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

namespace engine {
namespace ui {
class ScrollView;
class Text;
class TextBMFont;
}  // namespace ui
}  // namespace engine
class UIArmature;
class UIButtonEx;
class UIGuidePanel;

// One contest row of the view.
class UIContestItem : public engine::ui::ImageView {
public:
    static UIContestItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIContestItem"; }

    void setData(struct_contest_data contest);
    void setStatus(struct_contest_status status);
    void on_schedule_update(float dt);
    void stop_tick();
    bool is_ticking() const;
    void on_btn_details(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_sign(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_alstart(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const struct_contest_data& get_contest() const { return contest_; }
    const struct_contest_status& get_status() const { return status_; }
    UIButtonEx* get_sign() const { return sign_; }
    UIButtonEx* get_enter() const { return enter_; }
    engine::ui::ImageView* get_cost_picture() const { return cost_picture_; }
    engine::ui::Text* get_cost_label() const { return cost_label_; }
    std::string get_stamp() const;
    std::string get_players() const;
    // The start text ("" while hidden); the time box's labels ("" while the
    // box is hidden).
    std::string get_start_text() const;
    std::string get_day() const;
    std::string get_hour() const;
    std::string get_minute() const;

private:
    void fill_time_box();

    struct_contest_data contest_;
    struct_contest_status status_;
    engine::ui::ImageView* prize_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    engine::ui::Text* players_ = nullptr;
    engine::ui::Text* brief_ = nullptr;
    engine::ui::TextBMFont* start_text_ = nullptr;
    engine::ui::ImageView* time_box_ = nullptr;
    engine::ui::TextBMFont* day_ = nullptr;
    engine::ui::TextBMFont* hour_ = nullptr;
    engine::ui::TextBMFont* minute_ = nullptr;
    engine::ui::ImageView* stamp_ = nullptr;
    UIButtonEx* enter_ = nullptr;
    UIButtonEx* sign_ = nullptr;
    engine::ui::ImageView* cost_picture_ = nullptr;
    engine::ui::Text* cost_label_ = nullptr;
};

class UIContest : public engine::ui::Layout {
public:
    static constexpr int kContestNode = 124;
    static constexpr float kListWidth = 1062;
    static constexpr float kListHeight = 440;
    static constexpr float kRowHeight = 124;
    static constexpr int kStatusEveryTicks = 9;  // a request when the count before the tick is 9 or more
    static constexpr uint32_t kGuideModule = 256;

    UIContest();
    ~UIContest() override;
    static UIContest* create();
    bool init() override;
    std::string getDescription() const override { return "UIContest"; }
    // Shows its content and starts its requests.
    void enter();
    // Hides it at once and drops its items.
    void leave();

    void on_schedule_update(float dt);
    void on_update_contest_data(engine::Ref* object);
    void request_contest_data();
    void request_contest_status();
    void on_http_contest_data(const hall_reply::web_reply& reply);
    void on_http_contest_status(const hall_reply::web_reply& reply);
    void reload_data();
    void clear_items();
    UIContestItem* get_a_item();

    const std::vector<struct_contest_data>& get_contest_list() const { return contest_list_; }
    const std::vector<struct_contest_status>& get_status_list() const { return status_list_; }
    bool is_data_loaded() const { return data_loaded_; }
    bool is_status_loaded() const { return status_loaded_; }
    // 1 while a status reply is due, else 0.
    int get_pending_status() const { return status_call_.pending() ? 1 : 0; }
    bool is_ticking() const;
    const std::vector<UIContestItem*>& get_items() const { return pool_.rows(); }
    const std::deque<UIContestItem*>& get_free_items() const { return pool_.spares(); }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::ImageView* get_repair() const { return repair_; }
    UIArmature* get_loading() const { return loading_; }
    UIGuidePanel* get_guide() const { return guide_; }

private:
    std::vector<struct_contest_data> contest_list_;
    std::vector<struct_contest_status> status_list_;
    bool data_loaded_ = false;
    bool status_loaded_ = false;
    int tick_count_ = 0;

    UIGuidePanel* guide_ = nullptr;
    UIArmature* loading_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::ImageView* repair_ = nullptr;
    // The rows shown and the hidden ones kept for the next list.
    row_pool<UIContestItem> pool_;
    // The contest list and the status list may be out side by side.
    web_call list_call_{this};
    web_call status_call_{this};
    bus_listening listening_{this};
};
