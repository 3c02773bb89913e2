// UIMailPanel: the content panel of one mail on the mail page: title, time,
// the message in a scroll view, the attachment cells, the claimed stamp and
// up to three buttons: the action (a task command, shown when the mail has
// a caption for it), delete and claim, of which at most one of the last two
// shows.
//
// Claim (URL id 98) and deletion (URL id 99) are GETs with the mail id in
// "{MAILID}". A tap on a button whose request is out sends nothing, so one
// tap sends one request; a claim and a deletion may be out side by side. A claim refused by the server, or a
// deletion refused, shows only its toast: the mail stays as it was. The
// request keeps the panel alive until its reply; the page clears the
// panel's owner when it goes, and a later reply then leaves the page alone.
//
// Thread safety: main thread only.
#pragma once

#include <vector>

#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/web_call.h"
#include "web/struct_mail_data.h"

class UIMail;
class UIMailAward;

class UIMailPanel : public engine::ui::Layout {
public:
    static constexpr float kWidth = 666;
    static constexpr float kHeight = 500;
    static constexpr float kTextWidth = 630;
    static constexpr float kTextHeight = 140;
    static constexpr int kWrapWidth = 565;
    static constexpr int kStampZOrder = 99;
    // Attachment cell k stands at (kCellX + kCellStep k, kCellY).
    static constexpr float kCellX = 100;
    static constexpr float kCellStep = 110;
    static constexpr float kCellY = 170;
    // The record status of a mail whose attachments were claimed.
    static constexpr int kClaimed = 1;

    UIMailPanel() = default;
    ~UIMailPanel() override = default;

    bool init() override;
    std::string getDescription() const override { return "UIMailPanel"; }

    void set_mail_data(struct_mail_data data);
    struct_mail_data get_mail_data() const { return data_; }
    void set_parent(UIMail* page) { page_ = page; }
    UIMail* get_page() const { return page_; }
    // Stores the row status and shows the buttons and stamp for it.
    void set_mail_status(int status);
    int get_mail_status() const { return status_; }
    bool has_attachments() const { return !data_.prop_award.empty() || !data_.status_award.empty(); }

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_del(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_del(const hall_reply::web_reply& reply);
    void on_http_award(const hall_reply::web_reply& reply);
    // Whether the claim's, the deletion's reply is due.
    bool is_claiming() const { return claim_call_.pending(); }
    bool is_deleting() const { return delete_call_.pending(); }

    engine::ui::Text* get_title() const { return title_; }
    engine::ui::Text* get_time() const { return time_; }
    UILabelEx* get_message() const { return message_; }
    engine::ui::ScrollView* get_text_view() const { return text_view_; }
    engine::ui::ImageView* get_stamp() const { return stamp_; }
    UIButtonEx* get_ok() const { return ok_; }
    engine::ui::TextBMFont* get_caption() const { return caption_; }
    UIButtonEx* get_delete() const { return delete_; }
    UIButtonEx* get_claim() const { return claim_; }
    const std::vector<UIMailAward*>& get_cells() const { return cells_; }

    // The buttons and stamp of a row status: claim while unclaimed, else
    // delete and, for a mail with attachments, the stamp.
    void show_status(int status);

private:
    struct_mail_data data_;
    int status_ = 0;
    UIMail* page_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    engine::ui::Text* time_ = nullptr;
    UILabelEx* message_ = nullptr;
    engine::ui::ScrollView* text_view_ = nullptr;
    engine::ui::ImageView* stamp_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    engine::ui::TextBMFont* caption_ = nullptr;
    UIButtonEx* delete_ = nullptr;
    UIButtonEx* claim_ = nullptr;
    std::vector<UIMailAward*> cells_;
    web_call claim_call_{this};
    web_call delete_call_{this};
};
