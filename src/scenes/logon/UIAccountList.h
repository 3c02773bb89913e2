// UIAccountList: the accounts that logged in on this device before, newest
// use first, each row with a log-in and a delete button. Rows are pooled:
// a reload hides them and reuses them, so the number of row objects is the
// largest number of entries shown so far.
//
// The stored passwords stay sealed inside the rows; a row opens its own only
// at the moment it hands it to the listener.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/class_global_data.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "scenes/logon/class_logon_popup_callbacks.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIAccountList;

class UIAccountListItem : public engine::ui::ImageView {
public:
    static constexpr float kWidth = 609;
    static constexpr float kHeight = 70;

    static UIAccountListItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIAccountListItem"; }

    void set_listener(class_uilogon_callback* listener) { listener_ = listener; }
    void set_data(struct_account_history entry, int index);

    void on_btn_logon(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_delete(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_messagebox_delete(int, void*);

    // The last-use label for a difference of server times.
    static std::string time_text(int64_t now, int32_t last_time);

    const struct_account_history& get_entry() const { return entry_; }
    engine::ui::Text* get_nickname() const { return nickname_; }
    engine::ui::Text* get_time() const { return time_; }
    UIButtonEx* get_logon_button() const { return logon_; }
    UIButtonEx* get_delete_button() const { return delete_; }

private:
    struct_account_history entry_;
    class_uilogon_callback* listener_ = nullptr;
    engine::ui::Text* nickname_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    UIButtonEx* delete_ = nullptr;
    UIButtonEx* logon_ = nullptr;
};

class UIAccountList : public UIPopups {
public:
    static constexpr float kWidth = 662;
    static constexpr float kHeight = 464;
    static constexpr float kViewWidth = 609;
    static constexpr float kViewHeight = 308;

    UIAccountList() = default;
    ~UIAccountList() override;
    bool init() override;
    std::string getDescription() const override { return "UIAccountList"; }

    static UIAccountList* Instance();
    static void ShowAccountList(class_uilogon_callback* listener);
    void reload_data();

    engine::ui::ScrollView* get_view() const { return view_; }
    const std::vector<UIAccountListItem*>& get_rows() const { return pool_.rows(); }
    size_t pooled_count() const { return pool_.spares().size(); }

private:
    engine::ui::ScrollView* view_ = nullptr;
    // The rows (each retained by the list); the hidden ones come back last
    // first.
    row_pool<UIAccountListItem> pool_{row_pool<UIAccountListItem>::reuse::newest_first};
    class_uilogon_callback* listener_ = nullptr;
};
