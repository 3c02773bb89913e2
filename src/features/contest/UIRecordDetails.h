// UIRecordDetails: the players of one played game (URL id 120), the own
// player first, each with the gold won or lost; and the collusion report
// ("huopai", URL id 121): the report button enters report mode, which puts a
// tick box on every row, and OK sends the ticked players' user ids when at
// least two are ticked. An accepted report leaves report mode; a refused
// one keeps the ticks so that the player may send again.
//
// A tap on a game records row opens it with the game's "msec" text and
// "gameid". Every opening asks for the players anew; closing (frame close
// button or back key; the mask does nothing) unticks every row and leaves
// report mode. Rows are pooled for the popup's life, built on demand.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/scroll_view.h"
#include "features/contest/UIDetailsItem.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIRecordDetails : public UIPopups {
public:
    static constexpr float kWidth = 664;
    static constexpr float kHeight = 532;
    static constexpr float kListWidth = 600;
    static constexpr float kListHeight = 328;
    static constexpr int kListZOrder = 10;
    static constexpr float kRowStep = 78;
    static constexpr size_t kMinReported = 2;

    UIRecordDetails() = default;
    ~UIRecordDetails() override;
    static UIRecordDetails* create();
    bool init() override;
    std::string getDescription() const override { return "UIRecordDetails"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_leave_finish() override;

    // Opens the players of a game (in any scene).
    static void ShowRecordDetails(std::string msec, int gameid);
    // The popup under the current main layer, or null.
    static UIRecordDetails* Instance();

    void show(std::string msec, int gameid);
    void request_record_details(const std::string& msec, int gameid);
    void on_http_record_details(const hall_reply::web_reply& reply);
    void on_http_report_player(const hall_reply::web_reply& reply);
    void reload_data();
    void clear_item();
    UIDetailsItem* get_item();
    void on_btn_report(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The user ids of the ticked rows in row order, joined by ",".
    std::string ticked_user_ids() const;

    int get_game_id() const { return game_id_; }
    const std::string& get_msec() const { return msec_; }
    const std::vector<struct_record_details>& get_records() const { return records_; }
    const std::vector<UIDetailsItem*>& get_rows() const { return pool_.rows(); }
    const std::deque<UIDetailsItem*>& get_pool() const { return pool_.spares(); }
    engine::ui::ScrollView* get_list() const { return list_; }
    UIButtonEx* get_report() const { return report_; }
    UIButtonEx* get_ok() const { return ok_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
    UIButtonEx* report_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    // The rows shown and the hidden ones kept; the last hidden is reused first.
    row_pool<UIDetailsItem> pool_{row_pool<UIDetailsItem>::reuse::newest_first};
    std::vector<struct_record_details> records_;
    int game_id_ = 0;
    std::string msec_;
    // The players' reading and a report may be out side by side.
    web_call details_call_{this};
    web_call report_call_{this};
};
