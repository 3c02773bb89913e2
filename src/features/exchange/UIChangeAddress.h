// UIChangeAddress: the delivery-address popup. The player enters the
// consignee's name, a mobile number, the region (province, city and
// district, each from a drop-down list built from the packaged region file
// "common/changeaddress/address2.json") and the street. Each show reads the
// stored address (URL 92) and fills the form from it; the OK button checks
// the form and stores it (URL 91). A successful save gives the own user the
// delivery-contact right bit, posts "MSG_CHANGE_ADDRESS" (the redemption
// popup reads the contact again) and closes the popup.
//
// The region cascade runs on every "MSG_UPDATE_ADDRESS_DATA" (a list's
// choice) and directly while the stored address is read back; the queued
// messages of the read-back's own choices run it again later and leave the
// same state. Opening one list's panel closes the others
// ("MSG_UPDATE_ADDRESS_DISPLAY"). The read-back matches the stored parts
// against the lists in turn, so a street holding "-" comes back whole.
// Names, numbers and addresses never go to the log.
//
// One popup per main layer; ShowChangeAddress builds it on first use
// (parsing the region file) and closing only hides it.
//
// Thread safety: main thread only; replies and messages arrive on the main
// thread.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "features/exchange/struct_address_data.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIDropDownListBox;
class UIEditBox;

class UIChangeAddress : public UIPopups {
public:
    static constexpr float kWidth = 660;
    static constexpr float kHeight = 534;

    UIChangeAddress();
    ~UIChangeAddress() override;

    // The popup under the current main layer, built when missing; null when
    // it cannot be built.
    static UIChangeAddress* Instance();
    static void ShowChangeAddress();

    bool init() override;
    std::string getDescription() const override { return "UIChangeAddress"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // Shows the popup, resets the province list, hides the other two and
    // reads the stored address.
    void show();

    void on_http_select_address(const hall_reply::web_reply& reply);
    void on_http_change_address(const hall_reply::web_reply& reply);
    void on_update_adress_data(engine::Ref* object);
    void on_update_adress_display(engine::Ref* object);
    void on_btn_change_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_close_list_box(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_call_close(int value, void* pointer);

    // Fills the form from a stored address (nickname, phone, address text).
    void read_back(const std::string& nickname, const std::string& phone, const std::string& address);
    // The toast of the first check the form fails; "" when it passes.
    std::string check_form() const;

    UIEditBox* get_name_box() const { return name_box_; }
    UIEditBox* get_phone_box() const { return phone_box_; }
    UIEditBox* get_detail_box() const { return detail_box_; }
    UIDropDownListBox* get_province_list() const { return province_; }
    UIDropDownListBox* get_city_list() const { return city_; }
    UIDropDownListBox* get_district_list() const { return district_; }
    UIButtonEx* get_ok_button() const { return ok_button_; }
    UIButtonEx* get_list_mask() const { return list_mask_; }
    const std::vector<struct_address_data>& get_regions() const { return regions_; }

    // The provinces of the region file text, in file order (empty for a text
    // that is no JSON array).
    static std::vector<struct_address_data> parse_regions(const std::string& text);
    // The provinces offered: by the first byte of the sign from "A" to "Z",
    // in file order within a letter; others are left out.
    static std::vector<struct_address_data> ordered_by_sign(const std::vector<struct_address_data>& regions);

private:
    const struct_address_data* find_province(const std::string& name) const;
    bool any_panel_open() const;
    // Chooses "其他市", or "其他" when the list has no such entry.
    static void choose_other(UIDropDownListBox* list, bool city);

    UIEditBox* name_box_ = nullptr;
    UIEditBox* phone_box_ = nullptr;
    UIEditBox* detail_box_ = nullptr;
    UIDropDownListBox* province_ = nullptr;
    UIDropDownListBox* city_ = nullptr;
    UIDropDownListBox* district_ = nullptr;
    UIButtonEx* ok_button_ = nullptr;
    UIButtonEx* list_mask_ = nullptr;
    // The province the city list was last built for, the city the district
    // list was last built for.
    std::string remembered_province_;
    std::string remembered_city_;
    std::vector<struct_address_data> regions_;
    // The stored address's reading and a save may be out side by side.
    web_call select_call_{this};
    web_call change_call_{this};
    bus_listening listening_{this};
};
