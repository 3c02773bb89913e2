// UIGameRecord: the game records of one game-list node, a lobby view whose
// panel slides in from the left edge over a dimming mask of its own. It
// lists the player's recent games (URL id 119, ten at a time) in the order
// of the reply; a tap on a game opens its players (UIRecordDetails).
//
// The node panel's record button opens it with its node id. Opening the
// node that is held shows the rows held without a new request; a refused
// reply forgets the node, so that the next opening asks again. Rows are
// pooled for the view's life: ten are built at once.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "features/contest/UIGameRecordItem.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIGameRecord : public UIBaseView {
public:
    static constexpr int kRecordSize = 10;
    static constexpr int kPooledRows = 10;
    static constexpr float kListWidth = 570;
    static constexpr float kListHeight = 522;
    static constexpr float kListBottom = 56;
    static constexpr int kListZOrder = 10;
    static constexpr float kRowStep = 100;
    static constexpr float kPanelShownX = 286;
    static constexpr float kPanelHiddenX = -300;
    static constexpr float kMaskSeconds = 0.1f;
    static constexpr float kPanelSeconds = 0.3f;
    static constexpr int kNoNode = -1;

    UIGameRecord() = default;
    ~UIGameRecord() override;
    static UIGameRecord* create();
    bool init() override;
    std::string getDescription() const override { return "UIGameRecord"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;
    // Showing slides the panel in, hiding slides it out.
    void setVisible(bool visible) override;

    // Opens the records of the node (in any scene).
    static void ShowRecord(int node_id);
    // The view under the current main layer, or null.
    static UIGameRecord* Instance();

    void request_record_data();
    void on_http_record_data(const hall_reply::web_reply& reply);
    void reload_data();
    UIGameRecordItem* get_item();
    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_enter_start();
    void on_enter_finish() {}
    void on_leave_start() {}
    void on_leave_finish();

    int get_node_id() const { return node_id_; }
    int get_request_count() const { return requests_; }
    const std::vector<struct_game_record>& get_records() const { return records_; }
    const std::vector<UIGameRecordItem*>& get_rows() const { return pool_.rows(); }
    const std::deque<UIGameRecordItem*>& get_pool() const { return pool_.spares(); }
    engine::ui::ImageView* get_mask() const { return mask_; }
    engine::ui::ImageView* get_panel() const { return panel_; }
    engine::ui::ImageView* get_mascot() const { return mascot_; }
    UIButtonEx* get_close() const { return close_; }
    engine::ui::ScrollView* get_list() const { return list_; }

private:
    engine::ui::ImageView* mask_ = nullptr;
    engine::ui::ImageView* panel_ = nullptr;
    engine::ui::ImageView* mascot_ = nullptr;
    UIButtonEx* close_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    // The rows shown and the hidden ones kept; the last hidden is reused first.
    row_pool<UIGameRecordItem> pool_{row_pool<UIGameRecordItem>::reuse::newest_first};
    int node_id_ = kNoNode;
    std::vector<struct_game_record> records_;
    int requests_ = 0;
    web_call call_{this};
};
