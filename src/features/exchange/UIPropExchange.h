// UIPropExchange: the redemption popup of one prize of the exchange
// catalogue. It shows the prize's picture, name, description, stock and
// cost and, for prizes that are delivered, the contact on file (the postal
// address for goods, show types 3 and 4; the mobile number for phone
// credit, show type 2), read from the web API (URL 92). Its OK button checks
// the stock, the own props against the cost and the contact, offers the
// address or phone popup when the contact is missing, and redeems the prize
// (URL 25); its change button opens that popup directly.
//
// Opened with a record (the catalogue) or with a prize id (task command
// "open:17|ID", the user centre), which first fetches the prize (URL 114):
// the popup shows when the prize arrives, and a refused id hides it.
//
// The contact the checks read is kept in fields of its own, emptied at each
// show and filled only by a successful contact reply to a request sent after
// that show; until one arrives the contact counts as missing. The labels
// only display. A save in the address or phone popup ("MSG_CHANGE_ADDRESS")
// reads the contact again, also while the popup is hidden. Names, numbers
// and addresses never go to the log.
//
// One popup per main layer; the Show functions build it on first use
// (nothing happens when it cannot be built) and closing only hides it.
//
// Thread safety: main thread only; replies arrive on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "features/exchange/contact_form.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"
#include "web/struct_exchange_data.h"

class UIButtonEx;
class UILabelEx;

class UIPropExchange : public UIPopups {
public:
    // The own user's right bit: a delivery contact is on file (the address
    // and phone popups set it after a save).
    static constexpr uint32_t kContactRight = contact_form::kContactRight;
    // Show types: a game prop, phone credit; 3 and above are goods.
    static constexpr int kShowGameProp = 1;
    static constexpr int kShowPhone = 2;
    static constexpr int kShowGoods = 3;
    // A stock this large reads "充足".
    static constexpr int kPlentyStock = 21;
    // Panel sizes: built, game prop, any other show type.
    static constexpr float kWidth = 640;
    static constexpr float kHeight = 530;
    static constexpr float kPropWidth = 662;
    static constexpr float kPropHeight = 464;
    static constexpr float kOtherWidth = 662;
    static constexpr float kOtherHeight = 530;
    // Widths the texts are fitted to.
    static constexpr int kDescWidth = 370;
    static constexpr int kAddressFirstWidth = 470;
    static constexpr int kAddressWidth = 486;

    UIPropExchange();
    ~UIPropExchange() override;

    // The popup under the current main layer, built when missing; null when
    // it cannot be built.
    static UIPropExchange* Instance();
    // Builds or reuses the popup, raises it and shows the record.
    static void ShowPropExchange(struct_exchange_data record);
    // Builds or reuses the popup, raises it and fetches the prize of that id;
    // the reply shows it.
    static void ShowPropExchangeById(int id);

    bool init() override;
    std::string getDescription() const override { return "UIPropExchange"; }
    std::string page_name() override { return getDescription(); }
    // id = the requested prize id; text "".
    bool page_context(int& id, std::string& text) override;

    void show(struct_exchange_data record);
    // Stores the id and fetches that prize.
    void show(int id);

    void request_data(int id);
    void request_address();
    void on_http_data(const hall_reply::web_reply& reply);
    void on_http_select_address(const hall_reply::web_reply& reply);
    void on_update_address(engine::Ref* object);

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_alter(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_messagebox_address(int value, void* pointer);
    void request_exchange();
    void on_http_exchange(const hall_reply::web_reply& reply);

    const struct_exchange_data& get_prize() const { return prize_; }
    int get_requested_id() const { return requested_id_; }
    // The contact the checks read (empty until a reply after the last show).
    const std::string& get_contact_nickname() const { return contact_nickname_; }
    const std::string& get_contact_phone() const { return contact_phone_; }
    const std::string& get_contact_address() const { return contact_address_; }

    engine::ui::ImageView* get_title() const { return title_; }
    engine::ui::ImageView* get_frame() const { return frame_; }
    engine::ui::ImageView* get_picture() const { return picture_; }
    engine::ui::Text* get_name_label() const { return name_label_; }
    UILabelEx* get_desc_label() const { return desc_label_; }
    engine::ui::Text* get_stock_label() const { return stock_label_; }
    engine::ui::Text* get_cost_label() const { return cost_label_; }
    engine::ui::ImageView* get_address_panel() const { return address_panel_; }
    engine::ui::Text* get_receiver_label() const { return receiver_label_; }
    engine::ui::Text* get_phone_label() const { return phone_label_; }
    UILabelEx* get_address_label() const { return address_label_; }
    engine::ui::ImageView* get_address_hint() const { return address_hint_; }
    engine::ui::ImageView* get_phone_panel() const { return phone_panel_; }
    engine::ui::Text* get_mobile_label() const { return mobile_label_; }
    engine::ui::ImageView* get_mobile_hint() const { return mobile_hint_; }
    engine::ui::ImageView* get_phone_icon() const { return phone_icon_; }
    UIButtonEx* get_ok_button() const { return ok_button_; }
    UIButtonEx* get_alter_button() const { return alter_button_; }
    engine::ui::Text* get_shortage_label() const { return shortage_label_; }

private:
    // Opens the phone popup for phone credit, else the address popup.
    void open_contact_popup();
    // Whether the contact the prize needs is on file.
    bool contact_missing() const;
    void layout_for(int show_type);

    engine::ui::ImageView* title_ = nullptr;
    engine::ui::ImageView* frame_ = nullptr;
    engine::ui::ImageView* picture_ = nullptr;
    engine::ui::Text* name_label_ = nullptr;
    UILabelEx* desc_label_ = nullptr;
    engine::ui::Text* stock_label_ = nullptr;
    engine::ui::Text* cost_label_ = nullptr;
    engine::ui::ImageView* address_panel_ = nullptr;
    engine::ui::Text* receiver_label_ = nullptr;
    engine::ui::Text* phone_label_ = nullptr;
    UILabelEx* address_label_ = nullptr;
    engine::ui::ImageView* address_hint_ = nullptr;
    engine::ui::ImageView* phone_panel_ = nullptr;
    engine::ui::Text* mobile_label_ = nullptr;
    engine::ui::ImageView* mobile_hint_ = nullptr;
    engine::ui::ImageView* phone_icon_ = nullptr;
    UIButtonEx* ok_button_ = nullptr;
    UIButtonEx* alter_button_ = nullptr;
    engine::ui::Text* shortage_label_ = nullptr;
    struct_exchange_data prize_;
    int requested_id_ = 0;
    // Counts the shows; a contact request carries the count of its sending,
    // and only a reply carrying the current count fills the contact.
    uint64_t show_serial_ = 0;
    std::string contact_nickname_;
    std::string contact_phone_;
    std::string contact_address_;
    // The prize's reading, the contact's and the redemption may be out side
    // by side.
    web_call data_call_{this};
    web_call address_call_{this};
    web_call exchange_call_{this};
    bus_listening listening_{this};
};
