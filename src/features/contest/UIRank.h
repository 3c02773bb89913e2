// UIRank: the node ranking, a lobby view over a dimming mask whose panel
// slides in from the left: yesterday's best players of one game-list node
// by games won (URL id 117, type "yesterday-win", 50 at most), the own place
// in a fixed row under the list ("未入榜" outside 1..50), and a praise
// button on every row (URL id 118); an accepted praise asks for the ranks
// again. Only in the lobby scene; the lobby's node panel opens it.
//
// 50 rows are built once and reused for every reply and node. A tap on the
// mask or the close button, or the back key, slides the view away; it stays
// on the main layer with its rows for the next opening. Requests retain the
// view until their replies are handled.
//
// Thread safety: main thread only.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIArmature;
class UIButtonEx;
class UILabelEx;
class UIUserFace;

// One ranked player of the reply.
struct struct_rank_data {
    std::string nickname;  // UTF-8
    int32_t userid = 0;
    int32_t faceid = 0;
    int32_t gender = 0;
    int32_t frame = 0;
    int32_t rank = 0;
    int32_t score = 0;
    int32_t star = 0;
    int32_t noble = 0;
};

class UIRank;

// One row, 570 x 98.
class UIRankItem : public engine::ui::Layout {
public:
    static constexpr float kWidth = 570;
    static constexpr float kHeight = 98;

    static UIRankItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIRankItem"; }

    void set_data(const struct_rank_data& record, bool own_row);
    void on_btn_praise(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void set_node_id(int node_id) { node_id_ = node_id; }
    int get_node_id() const { return node_id_; }
    const struct_rank_data& get_data() const { return data_; }

    engine::ui::ImageView* get_rank_picture() const { return rank_picture_; }
    engine::ui::TextBMFont* get_rank_number() const { return rank_number_; }
    engine::ui::Text* get_own_label() const { return own_label_; }
    UIUserFace* get_face() const { return face_; }
    engine::ui::ImageView* get_noble() const { return noble_; }
    UILabelEx* get_nickname() const { return nickname_; }
    engine::ui::ImageView* get_wins_back() const { return wins_back_; }
    engine::ui::Text* get_wins() const { return wins_; }
    UIButtonEx* get_praise() const { return praise_; }
    engine::ui::Text* get_stars() const { return stars_; }

private:
    engine::ui::ImageView* rank_picture_ = nullptr;
    engine::ui::TextBMFont* rank_number_ = nullptr;
    engine::ui::Text* own_label_ = nullptr;
    UIUserFace* face_ = nullptr;
    engine::ui::ImageView* noble_ = nullptr;
    UILabelEx* nickname_ = nullptr;
    engine::ui::ImageView* wins_back_ = nullptr;
    engine::ui::Text* wins_ = nullptr;
    UIButtonEx* praise_ = nullptr;
    engine::ui::Text* stars_ = nullptr;
    struct_rank_data data_;
    int node_id_ = 0;
};

class UIRank : public UIBaseView {
public:
    static constexpr int kPageSize = 50;
    static constexpr float kRowStep = 100;
    static constexpr float kListWidth = 570;
    static constexpr float kListHeight = 482;
    static constexpr float kPanelHiddenX = -300;
    static constexpr float kPanelShownX = 286;

    UIRank();
    ~UIRank() override;
    bool init() override;
    void setVisible(bool visible) override;
    std::string getDescription() const override { return "UIRank"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;

    // Opens the ranking of a node (lobby only) and asks for its ranks.
    static void ShowRank(int node_id);
    // The view under the current main layer; null when none was opened.
    static UIRank* Instance();

    void request_rank_data();
    void on_http_rank_data(const hall_reply::web_reply& reply);
    void on_http_praise_user(const hall_reply::web_reply& reply);
    void reload_data();
    UIRankItem* get_a_item();
    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // A praise of the row's player (the rows' buttons come here).
    void praise(int node_id, int user_id);

    // Reads one entry of the reply; missing or mistyped keys read as 0 or "".
    static struct_rank_data read_rank(const Json::Value& entry);

    int get_node_id() const { return node_id_; }
    const std::vector<struct_rank_data>& get_records() const { return records_; }
    const std::vector<UIRankItem*>& get_rows() const { return pool_.rows(); }
    size_t get_pool_size() const { return pool_.spares().size(); }
    UIRankItem* get_own_row() const { return own_row_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::ImageView* get_mask() const { return mask_; }
    engine::ui::ImageView* get_panel() const { return panel_; }
    UIArmature* get_loading() const { return loading_; }
    UIButtonEx* get_close() const { return close_; }
    UIButtonEx* get_help() const { return help_; }

private:
    void on_enter_start();
    void on_leave_finish();

    engine::ui::ImageView* mask_ = nullptr;
    engine::ui::ImageView* panel_ = nullptr;
    UIArmature* loading_ = nullptr;
    UIButtonEx* help_ = nullptr;
    UIButtonEx* close_ = nullptr;
    UIRankItem* own_row_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    std::vector<struct_rank_data> records_;
    // The rows shown and the hidden ones kept; the first hidden is reused first.
    row_pool<UIRankItem> pool_;
    int node_id_ = 0;
    bool built_ = false;
    // The ranks' reading and a praise may be out side by side.
    web_call rank_call_{this};
    web_call praise_call_{this};
};
