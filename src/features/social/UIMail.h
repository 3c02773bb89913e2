// UIMail: the mail page of the notice and mail popup (UISystemNotice). The
// list of the player's mails on the left (the web-data service's mail
// list), the content panel of the selected mail on the right.
//
// Each row carries a row status of two bits (UIMailItem::kUnread,
// kUnclaimed): 0 for a mail whose record status is 1, else the web-data
// service's read-mail map entry, else unread plus unclaimed when it has
// attachments. Selecting a row opens its envelope in the map; the map is
// written to the per-user setting when the page is left while loaded. The
// page rebuilds its rows each time it becomes current and, while current,
// on each mail-list reload ("MSG_WEB_MAIL_DATA_UPDATA").
//
// ShowMail() does nothing: the page is reached through the popup.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "features/social/list_page.h"
#include "ui/kit/row_pool.h"
#include "web/struct_mail_data.h"

class UIMailItem;
class UIMailPanel;

class UIMail : public list_page {
public:
    static constexpr int kListZOrder = 10;
    static constexpr int kNoMail = -1;
    // reset_check masks: on entry and after a rebuild, and after a claim.
    static constexpr int kEntryMask = 6;
    static constexpr int kClaimMask = 2;

    UIMail();
    ~UIMail() override;

    // Does nothing.
    static void ShowMail();

    bool init() override;
    std::string getDescription() const override { return "UIMail"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    void on_update_mail_data(engine::Ref* object);
    void reload_data();
    void reset_check(int mask);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void clear_item();
    UIMailItem* get_a_item();
    // Sets the row status of the mail's row, clears the selection and
    // selects the next row with an unclaimed attachment (or this one again).
    void on_change_mail_item(int mail_id, int status);
    bool tips() const;
    void show() { setVisible(true); }

    // The row status of a mail as the rows are built.
    static int row_status(const struct_mail_data& mail, const std::map<int, int>& read_mail_ids);

    const std::vector<UIMailItem*>& get_items() const { return item_pool_.rows(); }
    UIMailItem* get_selected() const { return selected_; }
    UIMailPanel* get_shown_panel() const { return shown_panel_; }
    UIMailPanel* get_panel(int mail_id) const;
    size_t panel_count() const { return panels_.size(); }
    int get_last_id() const { return last_id_; }
    bool is_loaded() const { return loaded_; }

private:
    row_pool<UIMailItem> item_pool_;
    std::map<int, UIMailPanel*> panels_;
    UIMailItem* selected_ = nullptr;
    UIMailPanel* shown_panel_ = nullptr;
    int last_id_ = kNoMail;
    bool loaded_ = false;
    bus_listening listening_{this};
};
