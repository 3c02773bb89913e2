// loot_list_page: what the two pages that show treasure-hunt periods as
// cells share (UIExchangeLoot, the period list; UIExchangeActive, the
// snatch-treasure activity's row), and loot_cell, what their cells share.
//
// A cell keeps a copy of its period and the status it shows, counts a
// running period down to its end (then shows it as ended, drawing), and a
// tap on it or on its stake button opens the period popup (UITreasure) on
// a copy of its record, unless it shows an ended or a not-started period.
// Each variant says how a status looks.
//
// A page holds the request for every current period
// (URL id 104 with "{DUOBAOID}" 0, and "{TICKETID}" where the page names a
// ticket), its reply read into pooled cells, the one-second tick that counts
// the running cells down and asks again when more than 10 ticks have passed
// since the last request (never while one is waiting), and
// "MSG_UPDATE_DUOBAO" (a stake was placed) asking at once, whatever the
// flags.
//
// The tick and the polling run only while the page is active: from entering
// the tab until leaving it. The busy overlay (swallowing, without its mask)
// shows while the overlay flag is set: from entering until a reload has
// given a list. Each variant says how its cells are laid out.
//
// Cell is the variant's cell, a loot_cell with draw_loot_data.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <vector>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/text.h"
#include "features/exchange/struct_exchange_loot.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

namespace engine {
namespace ui {
class ScrollView;
}  // namespace ui
}  // namespace engine

class loot_cell : public UIButtonEx {
public:
    // Keeps a copy; a cell that holds no record yet takes its status at once.
    void set_loot_data(struct_exchange_loot record);
    // Shows the parts of a status.
    virtual void set_ui_by_data(int status) = 0;
    // The countdown labels from the server time to the period's end.
    void set_now_time();
    // End detection: true when the cell switched to the ended display.
    bool have_end();
    void on_btn_treasure(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const struct_exchange_loot& get_record() const { return record_; }
    int get_shown_status() const { return shown_status_; }
    void set_shown_status(int status) { shown_status_ = status; }
    engine::ui::Text* get_hours() const { return hours_; }
    engine::ui::Text* get_minutes() const { return minutes_; }
    engine::ui::Text* get_seconds() const { return seconds_; }

protected:
    // Taps on the cell and on its stake button open the period popup.
    void listen_taps(UIButtonEx* stake_button);

    // The countdown labels, made by the variant's init.
    engine::ui::Text* hours_ = nullptr;
    engine::ui::Text* minutes_ = nullptr;
    engine::ui::Text* seconds_ = nullptr;
    struct_exchange_loot record_;
    int shown_status_ = struct_exchange_loot::kStatusNone;
};

template <typename Cell>
class loot_list_page : public UIPopupItem {
public:
    // A reload follows when the tick count is above this.
    static constexpr int kReloadAfterTicks = 10;
    static constexpr float kTickSeconds = 1.0f;
    // Request states.
    static constexpr int kNothingAsked = 0;
    static constexpr int kWaiting = 1;
    static constexpr int kListShown = 2;
    static constexpr int kNoList = 3;

    ~loot_list_page() override;

    void on_item_leave() override { active_ = false; }

    void request_exchange_loot();
    void on_http_exchange_loot(const hall_reply::web_reply& reply);
    // A pooled cell in use, hidden until update_panel places it; null when
    // none can be made.
    Cell* get_a_lootitem();
    // Places the cells in use in the view.
    virtual void update_panel() = 0;
    void on_schedule(float dt);
    void on_update_duobao(engine::Ref* object);

    engine::ui::ScrollView* get_view() const { return view_; }
    const std::vector<Cell*>& get_items() const { return pool_.rows(); }
    const std::deque<Cell*>& get_pool() const { return pool_.spares(); }
    int get_request_state() const { return call_.pending() ? kWaiting : request_state_; }
    int get_tick_count() const { return tick_count_; }
    bool get_overlay_flag() const { return overlay_; }
    bool is_active() const { return active_; }

protected:
    // The reading of the reply's periods for this page; ticket the
    // "{TICKETID}" of the request (0: left as the template has it); overlay
    // the overlay flag before the first entering.
    loot_list_page(loot_records::loot_page page, int ticket, bool overlay);

    // The view the cells go into (made by the variant's init); starts the
    // tick.
    void start_list(engine::ui::ScrollView* view);
    // Entering the tab: the overlay flag set, active, and a request.
    void enter_list();

    engine::ui::ScrollView* view_ = nullptr;
    // The cells shown and the hidden ones kept for the next list.
    row_pool<Cell> pool_;

private:
    loot_records::loot_page page_;
    int ticket_;
    // What the last request gave while none is waiting.
    int request_state_ = kNothingAsked;
    int tick_count_ = 0;
    bool overlay_;
    bool active_ = false;
    web_call call_{this};
    bus_listening listening_{this};
};
