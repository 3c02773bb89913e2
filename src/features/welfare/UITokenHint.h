// UITokenHint: the unlock hint of the month token (739 x 457): a grid of
// everything the locked token track gives, summed by prop, the recharge
// still needed and a pay button that opens the shop.
// UITokenHintItem: one award of the grid.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIButtonEx;

class UITokenHintItem : public engine::ui::ImageView {
public:
    static UITokenHintItem* create();
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UITokenHintItem"; }
    void set_prop_data(int id, int count, bool is_status);

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_count_label() const { return count_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* count_ = nullptr;
};

class UITokenHint : public UIPopups {
public:
    static constexpr float kWidth = 739;
    static constexpr float kHeight = 457;
    static constexpr int kColumns = 3;
    static constexpr float kRowSpacing = 126;

    UITokenHint() = default;
    ~UITokenHint() override;

    static UITokenHint* create();
    // The hint on the current main layer, or null.
    static UITokenHint* Instance();
    // Opens the hint with the summed awards (prop and status-item id to
    // count) and the recharge still needed, in yuan.
    static void ShowTokenHint(std::map<int, int> props, std::map<int, int> statuses, int amount);

    bool init() override;
    std::string getDescription() const override { return "UITokenHint"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void show(const std::map<int, int>& props, const std::map<int, int>& statuses, int amount);
    UITokenHintItem* get_a_item();
    void on_btn_pay(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const std::vector<UITokenHintItem*>& get_items() const { return items_.rows(); }
    engine::ui::ScrollView* get_list() const { return list_; }
    engine::ui::Text* get_recharge_label() const { return recharge_; }
    UIButtonEx* get_pay_button() const { return pay_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::Text* recharge_ = nullptr;
    UIButtonEx* pay_ = nullptr;
    // The cells, in placing order; hidden ones are kept for the next show.
    row_pool<UITokenHintItem> items_;
};
