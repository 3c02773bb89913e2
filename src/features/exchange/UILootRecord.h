// UILootRecord: the player's drawn treasure-hunt periods (URL id 134, the
// last 20), opened from the exchange centre's loot-record button: per period
// its number, draw time, prize, the own stakes and whether the own player
// won. Only drawn periods (status -2) are listed. Every opening asks again;
// until the reply the rows of the last opening stay. A lost or unreadable
// reply only hides the busy overlay; a refused one shows "%s(%d)".
//
// Rows are hidden and kept for reuse, never destroyed while the popup lives.
// One popup per main layer (UIBaseView::single_instance).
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
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UILootRecordItem : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 710;
    static constexpr float kHeight = 100;

    static UILootRecordItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UILootRecordItem"; }

    void set_record_data(struct_exchange_loot record);

    engine::ui::Text* get_period() const { return period_; }
    engine::ui::Text* get_time() const { return time_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_puts() const { return puts_; }
    const std::string& get_result_file() const { return result_file_; }

private:
    engine::ui::Text* period_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    engine::ui::ImageView* prize_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* puts_badge_ = nullptr;
    engine::ui::Text* puts_ = nullptr;
    engine::ui::ImageView* result_ = nullptr;
    std::string result_file_;
};

class UILootRecord : public UIPopups {
public:
    static constexpr float kWidth = 750;
    static constexpr float kHeight = 530;
    static constexpr float kListWidth = 710;
    static constexpr float kListHeight = 440;
    static constexpr int kSize = 20;

    UILootRecord();
    ~UILootRecord() override;
    bool init() override;
    std::string getDescription() const override { return "UILootRecord"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    static UILootRecord* Instance();
    static void ShowLootRecord();
    void request_loot_record();
    void on_http_loot_record(const hall_reply::web_reply& reply);

    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UILootRecordItem*>& get_rows() const { return pool_.rows(); }
    const std::deque<UILootRecordItem*>& get_spares() const { return pool_.spares(); }

private:
    UILootRecordItem* get_a_item();

    engine::ui::ScrollView* list_ = nullptr;
    // The rows shown and the hidden ones kept for the next reply.
    row_pool<UILootRecordItem> pool_;
    web_call call_{this};
};
