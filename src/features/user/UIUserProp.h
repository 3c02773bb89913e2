// UIUserProp: the props page, tab 2 of the user centre. A grid of the held
// props (exchange props first, then the usable ones, then the rest, each
// ascending), a detail panel of the selected prop with one action button,
// and, when nothing is listed, a hint button to the shop's props page.
//
// Listed are the ids 1002-1999 and 200001-210000 that are held, active,
// counted and described; 1002 and 1200-1500 only with the prize-exchange
// bit 256. The action button: exchange props (1201-1499) open the prop's
// redemption, 1020 works only in a game, 1031 opens the rename popup, group
// props (200001 up) go to a test-server console a tester started (lobby
// only, nothing sent without one), every other prop is used through URL id
// 31 under the busy overlay. The page stays open after a use; the grid
// follows every "MSG_UPDATE_SELF_DATA", also while hidden.
//
// Entering the tab clears the props red dot ("qndata_show_prop_%d").
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UILabelEx;

// One 160 x 160 cell of the grid; its tag is the prop id.
class UIUserPropItem : public engine::ui::Button {
public:
    static UIUserPropItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserPropItem"; }
    // Picture, name and "x{COUNT}" of the prop; unchanged without a description.
    void setData(int id);
    void set_select(bool selected);

    engine::ui::ImageView* get_picture() const { return picture_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::TextBMFont* get_count() const { return count_; }

private:
    engine::ui::ImageView* picture_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::TextBMFont* count_ = nullptr;
};

class UIUserProp : public UIPopupItem {
public:
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 520;

    UIUserProp();
    ~UIUserProp() override;
    static UIUserProp* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserProp"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override {}

    void on_update_user_data(engine::Ref* message);
    void switch_item(int id);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_use(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void request_use_prop(int id);
    void on_http_use_prop(const hall_reply::web_reply& reply);
    void on_http_use_prop_test(int code, std::string text);

    // The ids the grid lists now, in placement order.
    static std::vector<int> listed_ids();

    int get_selected() const { return selected_; }
    const std::vector<UIUserPropItem*>& get_cells() const { return pool_.rows(); }
    engine::ui::ImageView* get_back() const { return back_; }
    engine::ui::ScrollView* get_grid() const { return grid_; }
    engine::ui::Layout* get_detail() const { return detail_; }
    engine::ui::Text* get_title() const { return title_; }
    engine::ui::ImageView* get_picture() const { return picture_; }
    UILabelEx* get_desc() const { return desc_; }
    UIButtonEx* get_use() const { return use_; }
    UIButtonEx* get_hint() const { return hint_; }

private:
    UIUserPropItem* get_item();

    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ScrollView* grid_ = nullptr;
    engine::ui::Layout* detail_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    engine::ui::ImageView* picture_ = nullptr;
    UILabelEx* desc_ = nullptr;
    UIButtonEx* use_ = nullptr;
    UIButtonEx* hint_ = nullptr;
    // The hidden cells come back last first.
    row_pool<UIUserPropItem> pool_{row_pool<UIUserPropItem>::reuse::newest_first};
    int selected_ = -1;
    bus_listening listening_{this};
    web_call use_call_{this};
};
