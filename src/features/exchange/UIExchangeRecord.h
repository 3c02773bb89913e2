// UIExchangeRecord: the order history, tab page 2 of the exchange centre.
// Every entry of the tab asks for the first page of up to 100 orders (URL id
// 26) under the busy overlay without its mask, and the reply redraws one row
// (UIExchangeRecordItem) per order in reply order: time, prize, order number
// and the processing state in its colour. An empty list shows the empty
// hint. A failed reply shows its toast and leaves the rows as they were.
//
// Rows are never destroyed while the page lives: a reply hides every row,
// reuses the hidden ones and makes more only when they run out.
//
// Thread safety: main thread only.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

namespace engine {
namespace ui {
class ScrollView;
}  // namespace ui
}  // namespace engine

struct struct_exchange_record {
    int status = 0;
    std::string create_time;  // as the server sends it
    std::string fund_name;
    std::string order_no;
};

class UIExchangeRecordItem : public engine::ui::ImageView {
public:
    static UIExchangeRecordItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIExchangeRecordItem"; }

    // Shows the order; odd selects the second row picture.
    void setData(struct_exchange_record record, int odd);

    const struct_exchange_record& get_record() const { return record_; }
    engine::ui::Text* get_time() const { return time_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_order() const { return order_; }
    engine::ui::Text* get_status() const { return status_; }
    const std::string& get_picture() const { return picture_; }

private:
    // The order label at the row's font size, or smaller until it fits its
    // column.
    void fit_order_number();

    engine::ui::Text* time_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::Text* order_ = nullptr;
    engine::ui::Text* status_ = nullptr;
    struct_exchange_record record_;
    std::string picture_;
};

class UIExchangeRecord : public UIPopupItem {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;
    static constexpr float kListWidth = 696;
    static constexpr float kListHeight = 370;
    static constexpr float kRowHeight = 50;
    static constexpr int kPageNo = 1;
    static constexpr int kPageSize = 100;

    static UIExchangeRecord* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeRecord"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override {}

    void request_exchange_record();
    void on_http_exchange_record(const hall_reply::web_reply& reply);

    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UIExchangeRecordItem*>& get_rows() const { return pool_.rows(); }
    const std::deque<UIExchangeRecordItem*>& get_spares() const { return pool_.spares(); }
    engine::ui::ImageView* get_hint() const { return hint_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
    // The last hidden row is the first reused.
    row_pool<UIExchangeRecordItem> pool_{row_pool<UIExchangeRecordItem>::reuse::newest_first};
    engine::ui::ImageView* hint_ = nullptr;
    web_call call_{this};
};
