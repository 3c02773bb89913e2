// UIUserRightRenew: the renewal popup of one timed right, opened by the
// rights page's renew button. One row per id of the right's description's
// "props" list: held props first (use them), then, with the shop bit 1024,
// the props the player lacks (buy them with ingots) and the shop products
// (ids from 3001, bought through the task command "buy:%d"), each in list
// order. A held prop is used by the props page's rules; a success closes the
// popup, a refusal keeps it open. While visible it follows every
// "MSG_UPDATE_SELF_DATA".
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/button.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UILabelEx;

// One 594 x 124 row: icon, count badge, name, description and a button
// whose tag is the row's item id (a prop below 3001, else a shop product).
class UIRenewItem : public engine::ui::ImageView {
public:
    static UIRenewItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIRenewItem"; }
    void set_item_id(int id);
    int get_item_id() const { return item_id_; }

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::ImageView* get_badge() const { return badge_; }
    engine::ui::TextBMFont* get_count() const { return count_; }
    engine::ui::Text* get_name() const { return name_; }
    UILabelEx* get_desc() const { return desc_; }
    UIButtonEx* get_button() const { return button_; }

private:
    int item_id_ = 0;
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::ImageView* badge_ = nullptr;
    engine::ui::TextBMFont* count_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    UILabelEx* desc_ = nullptr;
    UIButtonEx* button_ = nullptr;
};

class UIUserRightRenew : public UIPopups {
public:
    static constexpr float kWidth = 654;
    static constexpr float kHeight = 396;
    static constexpr int kFirstProduct = 3001;
    static constexpr uint32_t kModuleShop = 1024;

    UIUserRightRenew();
    ~UIUserRightRenew() override;
    bool init() override;
    std::string getDescription() const override { return "UIUserRightRenew"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& context, std::string& text) override;

    // The popup of the current main layer, made (hidden) when missing; null
    // without a main layer.
    static UIUserRightRenew* Instance();
    // Opens the renewal of the right (a status id; a prop id 1001-99999
    // means its right) at the next z-order.
    static void ShowUserRightRenew(int status_id);
    void show(int status_id);
    void reload_data();

    void on_update_user_data(engine::Ref* message);
    void on_btn_use(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void request_use_prop(int id);
    void on_http_use_prop(const hall_reply::web_reply& reply);

    int get_status_id() const { return status_id_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UIRenewItem*>& get_rows() const { return pool_.rows(); }

private:
    UIRenewItem* get_renew_item();

    int status_id_ = 0;
    engine::ui::ScrollView* list_ = nullptr;
    // The hidden cells come back last first.
    row_pool<UIRenewItem> pool_{row_pool<UIRenewItem>::reuse::newest_first};
    bus_listening listening_{this};
    web_call use_call_{this};
};
