// UIUserRight: the rights page, tab 1 of the user centre. A grid of the own
// timed rights (status ids 100001-199999 and 210001-219999 whose description
// says show), those with time left first, each ascending; a detail panel of
// the selected right with its time left, description, the renewal props held
// and a renew button that opens the renewal popup; a hint picture when no
// right is listed. The grid follows every "MSG_UPDATE_SELF_DATA", also while
// hidden.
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

class UIButtonEx;
class UILabelEx;

// One 160 x 160 cell of the grid; its tag is the status id.
class UIUserRightItem : public engine::ui::Button {
public:
    static UIUserRightItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserRightItem"; }
    // Stores id; with a description also its picture and time text.
    void set_status_id(int id);
    int get_status_id() const { return status_id_; }
    void set_select(bool selected);

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_time() const { return time_; }

private:
    int status_id_ = 0;
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* time_ = nullptr;
};

class UIUserRight : public UIPopupItem {
public:
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 520;
    static constexpr uint32_t kModuleShop = 1024;

    UIUserRight();
    ~UIUserRight() override;
    static UIUserRight* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserRight"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override {}

    void on_update_user_data(engine::Ref* message);
    void switch_item(int status_id);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_renew(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The time left of h whole hours as a cell and as the detail panel show it.
    static std::string cell_time_text(int hours);
    static std::string detail_time_text(int hours);

    int get_selected() const { return selected_; }
    const std::vector<UIUserRightItem*>& get_cells() const { return pool_.rows(); }
    engine::ui::ImageView* get_back() const { return back_; }
    engine::ui::ScrollView* get_grid() const { return grid_; }
    engine::ui::Layout* get_detail() const { return detail_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_time() const { return time_; }
    UILabelEx* get_desc() const { return desc_; }
    engine::ui::Text* get_count() const { return count_; }
    UIButtonEx* get_renew() const { return renew_; }
    UIButtonEx* get_hint() const { return hint_; }

private:
    UIUserRightItem* get_item();

    engine::ui::ImageView* back_ = nullptr;
    engine::ui::ScrollView* grid_ = nullptr;
    engine::ui::Layout* detail_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    UILabelEx* desc_ = nullptr;
    engine::ui::Text* count_ = nullptr;
    UIButtonEx* renew_ = nullptr;
    UIButtonEx* hint_ = nullptr;
    // The hidden cells come back last first.
    row_pool<UIUserRightItem> pool_{row_pool<UIUserRightItem>::reuse::newest_first};
    int selected_ = -1;
    bus_listening listening_{this};
};
