// UITreasureRecord: the draw records of one prize, tab 2 of the period popup
// (UITreasure): every entry of the tab asks for the first 10 periods of the
// prize (URL id 106) and lists the drawn ones (status -2) in reply order,
// each with its number, draw time, prize, the stakes placed and the winner
// with the winner's stakes, or two pictures when no winner is known. A
// failed reply shows its toast and keeps the rows.
//
// Rows are hidden and kept for reuse, never destroyed while the page lives.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "features/exchange/struct_exchange_loot.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UILabelEx;
class UIRichText;
class UIUserFace;

class UITreasureRecordItem : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 610;
    static constexpr float kHeight = 100;

    static UITreasureRecordItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UITreasureRecordItem"; }

    void set_record_data(struct_exchange_loot record);

    engine::ui::Text* get_period() const { return period_; }
    engine::ui::Text* get_time() const { return time_; }
    engine::ui::Text* get_middle_name() const { return middle_name_; }
    engine::ui::ImageView* get_middle_picture() const { return middle_picture_; }
    engine::ui::ImageView* get_right_picture() const { return right_picture_; }
    engine::ui::Text* get_right_name() const { return right_name_; }
    engine::ui::ImageView* get_badge() const { return badge_; }
    engine::ui::Text* get_puts() const { return puts_; }
    UIUserFace* get_face() const { return face_; }
    UILabelEx* get_nickname() const { return nickname_; }
    UIRichText* get_winner_puts() const { return winner_puts_; }
    const std::string& get_winner_text() const { return winner_text_; }

private:
    engine::ui::Text* period_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    engine::ui::Text* middle_name_ = nullptr;
    engine::ui::ImageView* middle_picture_ = nullptr;
    engine::ui::ImageView* right_picture_ = nullptr;
    engine::ui::Text* right_name_ = nullptr;
    engine::ui::ImageView* badge_ = nullptr;
    engine::ui::Text* puts_ = nullptr;
    UIUserFace* face_ = nullptr;
    UILabelEx* nickname_ = nullptr;
    UIRichText* winner_puts_ = nullptr;
    std::string winner_text_;
};

class UITreasureRecord : public UIPopupItem {
public:
    static constexpr float kListWidth = 610;
    static constexpr float kListHeight = 430;
    static constexpr int kCursor = 0;
    static constexpr int kSize = 10;

    static UITreasureRecord* create();
    bool init() override;
    std::string getDescription() const override { return "UITreasureRecord"; }
    void on_item_enter(int argument) override;

    void set_exchange_id(int id) { exchange_id_ = id; }
    int get_exchange_id() const { return exchange_id_; }
    void request_record();
    void on_http_record_data(const hall_reply::web_reply& reply);

    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UITreasureRecordItem*>& get_rows() const { return pool_.rows(); }
    const std::deque<UITreasureRecordItem*>& get_spares() const { return pool_.spares(); }

private:
    UITreasureRecordItem* get_a_item();

    engine::ui::ScrollView* list_ = nullptr;
    // The rows shown and the hidden ones kept for the next reply.
    row_pool<UITreasureRecordItem> pool_;
    web_call call_{this};
    int exchange_id_ = 0;
};
