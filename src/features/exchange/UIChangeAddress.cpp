#include "features/exchange/UIChangeAddress.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/exchange/UIDropDownListBox.h"
#include "features/exchange/address_text.h"
#include "features/exchange/contact_form.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

namespace {
UIChangeAddress* g_change_address = nullptr;

constexpr const char kChangeAddress[] = "MSG_CHANGE_ADDRESS";
constexpr const char kUpdateData[] = "MSG_UPDATE_ADDRESS_DATA";
constexpr const char kUpdateDisplay[] = "MSG_UPDATE_ADDRESS_DISPLAY";
constexpr const char kRegionFile[] = "common/changeaddress/address2.json";
constexpr int kCommonPackage = 7000;
// The entries choose_other looks for when a stored address names a place the lists do not have.
constexpr const char kOtherCity[] = "其他市";
constexpr const char kOther[] = "其他";
constexpr const char kIncomplete[] = "请选择完善地址";
constexpr int kMessageBoxOkCancel = 1;

// A save: the swallowing overlay, its hints for a lost reply (a failed
// transfer with its status), "%s(%d)" for a refused one.
const web_policy kChangePolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"修改地址失败,请稍后再试", "修改地址失败", "解析修改地址数据失败"};
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

const engine::Vec2 kNameLabel(-292, 165);
const engine::Vec2 kNameBack(-145, 165);
const engine::Vec2 kPhoneLabel(-291, 100);
const engine::Vec2 kPhoneBack(-145, 100);
const engine::Vec2 kAreaLabel(-292, 30);
const engine::Vec2 kStreetLabel(-292, -35);
const engine::Vec2 kStreetBack(-145, -35);
const engine::Vec2 kHint(0, -115);
const engine::Vec2 kOk(0, -190);
const engine::Vec2 kProvinceList(-75, 30);
const engine::Vec2 kCityList(75, 30);
const engine::Vec2 kDistrictList(225, 30);
constexpr float kMaskScaleX = 6.5f;
constexpr float kMaskScaleY = 5.2f;

// Returns null when the list cannot be created; init tests all three lists together afterwards.
UIDropDownListBox* add_list(engine::Node* parent, const engine::Vec2& position) {
    UIDropDownListBox* list = UIDropDownListBox::create();
    if (list == nullptr) return nullptr;
    list->setPosition(position);
    parent->addChild(list);
    return list;
}

// Stored texts come back URL-encoded, as on_btn_change_ok sent them. The object test comes first
// because a JSON value of another type must not be indexed by key.
std::string decoded_text(const Json::Value& data, const char* key) {
    const Json::Value& value = data.isObject() ? data[key] : Json::Value::nullSingleton();
    return value.isString() ? class_tools::url_decode(value.asString()) : std::string();
}

// Needs an object or null: callers test isObject() before calling. A missing key yields a null
// value and so an empty text.
std::string text_member(const Json::Value& object, const char* key) {
    const Json::Value& value = object[key];
    return value.isString() ? value.asString() : std::string();
}

// A list that is shown but has nothing chosen.
bool open_choice(const UIDropDownListBox* list) { return list->isVisible() && list->get_cur_label().empty(); }
}  // namespace

UIChangeAddress::UIChangeAddress() {
    g_change_address = this;
    listening_.listen(kUpdateData, &UIChangeAddress::on_update_adress_data);
    listening_.listen(kUpdateDisplay, &UIChangeAddress::on_update_adress_display);
}

UIChangeAddress::~UIChangeAddress() {
    if (g_change_address == this) g_change_address = nullptr;
}

UIChangeAddress* UIChangeAddress::Instance() { return UIBaseView::single_instance(g_change_address); }

void UIChangeAddress::ShowChangeAddress() {
    UIChangeAddress* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

bool UIChangeAddress::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/propexchange/back.png"));
    // The mask lies under the form: a touch beside a list closes its panel.
    list_mask_ = popup_kit::add_button(this, "common/mask.png", engine::Vec2(), false);
    if (list_mask_ == nullptr) return false;
    list_mask_->setScaleX(kMaskScaleX);
    list_mask_->setScaleY(kMaskScaleY);
    // Made transparent instead of hidden, because the mask is there to receive touches.
    list_mask_->setOpacity(0);
    list_mask_->addTouchEventListener(this, &UIChangeAddress::on_close_list_box);
    if (popup_kit::add_picture(this, "common/changeaddress/title.png",
                               engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) == nullptr ||
        contact_form::add_left_picture(this, "common/changeaddress/label_name.png", kNameLabel) == nullptr ||
        contact_form::add_left_picture(this, "common/changeaddress/label_phone.png", kPhoneLabel) == nullptr ||
        contact_form::add_left_picture(this, "common/changeaddress/label_area.png", kAreaLabel) == nullptr ||
        contact_form::add_left_picture(this, "common/changeaddress/label_address.png", kStreetLabel) == nullptr) {
        return false;
    }
    name_box_ = contact_form::add_field(this, kNameBack, "请输入收货人姓名", contact_form::kInputSingleLine);
    phone_box_ = contact_form::add_field(this, kPhoneBack, "请输入手机号码", contact_form::kInputPhone);
    detail_box_ = contact_form::add_field(this, kStreetBack, "请输入详细地址", contact_form::kInputSingleLine);
    if (name_box_ == nullptr || phone_box_ == nullptr || detail_box_ == nullptr ||
        popup_kit::add_picture(this, "common/changeaddress/hint.png", kHint) == nullptr) {
        return false;
    }
    ok_button_ = popup_kit::add_button(this, "common/changeaddress/btn_ok.png", kOk, true);
    province_ = add_list(this, kProvinceList);
    city_ = add_list(this, kCityList);
    district_ = add_list(this, kDistrictList);
    if (ok_button_ == nullptr || province_ == nullptr || city_ == nullptr || district_ == nullptr) return false;
    ok_button_->addTouchEventListener(this, &UIChangeAddress::on_btn_change_ok);
    // The fields cover parts of the mask, so they need the same listener for a touch on them to
    // close an open list.
    for (UIEditBox* box : {name_box_, phone_box_, detail_box_}) {
        box->addTouchEventListener(this, &UIChangeAddress::on_close_list_box);
    }
    // Closing goes through on_btn_close, which may ask first when the area is only partly chosen.
    close_->addTouchEventListener(this, &UIChangeAddress::on_btn_close);
    province_->set_lable_display(UIDropDownListBox::kPromptProvince);
    city_->setVisible(false);
    district_->setVisible(false);

    class_global_data* global = get_share_global_data();
    // Text that is empty or is not a JSON array leaves regions_ empty. init still succeeds then,
    // with nothing to offer in the province list.
    regions_ = parse_regions(class_tools::get_file_data(global->get_common_file(kCommonPackage, kRegionFile)));
    province_->set_menu_data(ordered_by_sign(regions_));
    return true;
}

// Builds the province, city and district tree from a JSON array. Wrong types are tolerated at each
// level: a city without a name is skipped, a district that is not a string is left out, and a
// member "city" or "area" that is no array gives an empty list.
std::vector<struct_address_data> UIChangeAddress::parse_regions(const std::string& text) {
    std::vector<struct_address_data> out;
    Json::Value root;
    if (text.empty() || !parse_json_text(text, root) || !root.isArray()) return out;
    for (Json::ArrayIndex i = 0; i < root.size(); ++i) {
        const Json::Value& element = root[i];
        struct_address_data province;
        if (element.isObject() && element.isMember("name")) {
            province.name = text_member(element, "name");
            province.sign = text_member(element, "sign");
            const Json::Value& cities = element["city"];
            for (Json::ArrayIndex c = 0; cities.isArray() && c < cities.size(); ++c) {
                const Json::Value& city_value = cities[c];
                if (!city_value.isObject() || !city_value.isMember("name")) continue;
                struct_city_data city;
                city.name = text_member(city_value, "name");
                const Json::Value& areas = city_value["area"];
                for (Json::ArrayIndex a = 0; areas.isArray() && a < areas.size(); ++a) {
                    if (areas[a].isString()) city.districts.push_back(areas[a].asString());
                }
                province.cities.push_back(std::move(city));
            }
        }
        // Runs for unusable elements too, which add a province with empty name and sign.
        // ordered_by_sign drops those, so they do not reach the menu.
        out.push_back(std::move(province));
    }
    return out;
}

// Goes through the regions once per letter, so provinces come out by the first character of their
// sign and keep file order within a letter: signs G, B, G give B, then the two G in their old
// order. A sign that is empty or does not start with a capital A to Z keeps its province out of
// the result.
std::vector<struct_address_data> UIChangeAddress::ordered_by_sign(const std::vector<struct_address_data>& regions) {
    std::vector<struct_address_data> out;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        for (const struct_address_data& province : regions) {
            if (!province.sign.empty() && province.sign[0] == letter) out.push_back(province);
        }
    }
    return out;
}

bool UIChangeAddress::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

void UIChangeAddress::show() {
    setVisible(true);
    province_->set_lable_display(UIDropDownListBox::kPromptProvince);
    city_->setVisible(false);
    district_->setVisible(false);
    select_call_.get(web_api::kAddressQuery, {}, contact_form::contact_query_policy(),
                     [this](const hall_reply::web_reply& reply) { on_http_select_address(reply); });
    get_share_game_observer()->post(kUpdateDisplay, nullptr);
}

// Returns the first match, or null. The pointer leads into regions_ and is good only as long as
// that vector is not changed.
const struct_address_data* UIChangeAddress::find_province(const std::string& name) const {
    for (const struct_address_data& province : regions_) {
        if (province.name == name) return &province;
    }
    return nullptr;
}

void UIChangeAddress::on_http_select_address(const hall_reply::web_reply& reply) {
    read_back(decoded_text(reply.resdata, "nickname"), decoded_text(reply.resdata, "phone"),
              decoded_text(reply.resdata, "address"));
}

// The city list is tried with "其他市" first and falls back to "其他". The fallback matters for a
// province with one city, whose city list shows districts instead of cities.
void UIChangeAddress::choose_other(UIDropDownListBox* list, bool city) {
    if (city && list->set_item_with_string(kOtherCity)) return;
    list->set_item_with_string(kOther);
}

// Four parts P, C, D, S that all match set the three lists, move street to 3 and leave S for the
// street field. With only P and S, street stays 1, the test 1 + 1 < 2 fails, and the city takes
// its "other" entry while S is kept as the street. When the province does not match, street stays
// 0 and the whole address goes into the street field.
void UIChangeAddress::read_back(const std::string& nickname, const std::string& phone, const std::string& address) {
    const std::vector<std::string> parts = address_text::split(address);
    // The leading parts are matched against the lists in turn; the last
    // part always belongs to the street, and the first part a list lacks
    // starts it (that list takes its "other" choice).
    size_t street = 0;
    if (parts.size() >= 2 && province_->set_item_with_string(parts[0])) {
        // Called directly so that the city list is filled and shown before the next part is looked
        // up in it. The same call after the city choice prepares the district list.
        on_update_adress_data(nullptr);
        street = 1;
        if (city_->isVisible()) {
            if (street + 1 < parts.size() && city_->set_item_with_string(parts[street])) {
                on_update_adress_data(nullptr);
                ++street;
                if (district_->isVisible()) {
                    if (street + 1 < parts.size() && district_->set_item_with_string(parts[street])) {
                        ++street;
                    } else {
                        choose_other(district_, false);
                    }
                }
            } else {
                // The part that did not match is not consumed: street still points at it, so it
                // opens the street text and nothing of the address is lost.
                choose_other(city_, true);
                on_update_adress_data(nullptr);
            }
        }
    }
    name_box_->setText(nickname.c_str());
    phone_box_->setText(phone.c_str());
    detail_box_->setText(address_text::join_from(parts, street).c_str());
}

// Brings the city and district lists in line with the current choices. It may run repeatedly for
// the same choices: a menu is refilled only when the choice above it differs from the remembered
// one, so a repeated call does not throw away what was picked below. The city part has to be
// finished first, since the district part depends on its label and on single_city.
void UIChangeAddress::on_update_adress_data(engine::Ref*) {
    const std::string province_value = province_->get_cur_label();
    bool single_city = false;
    if (province_value.empty()) {
        city_->setVisible(false);
        district_->setVisible(false);
        district_->set_lable_display(UIDropDownListBox::kPromptDistrict);
        return;
    }
    city_->setVisible(true);
    // Same province as last time: the city menu and its choice stay. Only single_city is worked
    // out again, because it is not remembered between calls.
    if (province_value == remembered_province_) {
        const struct_address_data* province = find_province(province_value);
        single_city = province != nullptr && province->cities.size() == 1;
    } else {
        remembered_province_ = province_value;
        city_->set_lable_display(UIDropDownListBox::kPromptCity);
        const struct_address_data* province = find_province(province_value);
        // A province with one city skips the city level: the city list offers that city's
        // districts with the district prompt. For one city with districts a, b and c the menu is
        // a, b, c, and the third list stays hidden.
        if (province != nullptr && province->cities.size() == 1) {
            city_->set_menu_data(province->cities[0].districts);
            city_->set_lable_display(UIDropDownListBox::kPromptDistrict);
            single_city = true;
        } else if (province != nullptr) {
            std::vector<std::string> names;
            for (const struct_city_data& city : province->cities) names.push_back(city.name);
            city_->set_menu_data(names);
        } else {
            city_->set_menu_data(std::vector<std::string>());
        }
    }
    // Read only after the branch above, which may have just put the prompt back for a new
    // province.
    const std::string city_value = city_->get_cur_label();
    // No district list without a chosen city, for the "other" value, or when the city list already
    // holds districts.
    bool hide_district = city_value.empty() || city_value == address_text::kOtherValue || single_city;
    bool city_changed = false;
    // The new city is remembered before the lookup below, which searches by remembered_city_ and
    // would otherwise find the previous one.
    if (!hide_district && city_value != remembered_city_) {
        remembered_city_ = city_value;
        district_->set_lable_display(UIDropDownListBox::kPromptDistrict);
        city_changed = true;
    }
    const struct_city_data* city = nullptr;
    if (!hide_district) {
        if (const struct_address_data* province = find_province(remembered_province_)) {
            for (const struct_city_data& c : province->cities) {
                if (c.name == remembered_city_) {
                    city = &c;
                    break;
                }
            }
        }
        // A city with fewer than two districts offers no district list.
        if (city != nullptr && city->districts.size() < 2) hide_district = true;
    }
    if (hide_district) {
        district_->setVisible(false);
        district_->set_lable_display(UIDropDownListBox::kPromptDistrict);
        return;
    }
    district_->setVisible(true);
    // Filled only for a new city, so a repeated call keeps the district already chosen. A city
    // that is not found gets an empty menu.
    if (city_changed) district_->set_menu_data(city != nullptr ? city->districts : std::vector<std::string>());
}

// A list marked as selected only loses its mark here and its panel is not touched; any other list
// has its panel closed. The mark therefore spares a list for one message, and the next one closes
// it unless the mark was set again.
void UIChangeAddress::on_update_adress_display(engine::Ref*) {
    for (UIDropDownListBox* list : {province_, city_, district_}) {
        if (list->get_is_select()) {
            list->set_select_status(false);
        } else {
            list->set_drag_panel_display(false);
        }
    }
}

bool UIChangeAddress::any_panel_open() const {
    return province_->get_drag_panel_display() || city_->get_drag_panel_display() ||
           district_->get_drag_panel_display();
}

// Shared by the mask and the text fields. It acts when the touch begins, and posts only if a panel
// is open, so ordinary touches on the form cause no messages.
void UIChangeAddress::on_close_list_box(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::BEGAN || !any_panel_open()) return;
    get_share_game_observer()->post(kUpdateDisplay, nullptr);
}

void UIChangeAddress::on_btn_close(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // Asks only when a visible city or district list has no choice. A form with no province chosen
    // closes at once, as both lower lists are hidden then.
    if (open_choice(city_) || open_choice(district_)) {
        UIMessageBox::ShowMessageBox("还差一点点就填写成功了", "提示", kMessageBoxOkCancel, "下次再写", "继续编辑", this,
                                     messagebox_selector(&UIChangeAddress::on_call_close), nullptr, nullptr, 0,
                                     nullptr);
        return;
    }
    setVisible(false);
}

// Handed to the message box by on_btn_close; hides the popup without saving.
void UIChangeAddress::on_call_close(int, void*) { setVisible(false); }

// Returns the toast of the first failed check, or an empty text when the form may be sent. The
// order decides which message the player sees: name, phone, street, then the lists.
std::string UIChangeAddress::check_form() const {
    const std::string name = popup_kit::text_of(name_box_);
    const std::string phone = popup_kit::text_of(phone_box_);
    const std::string detail = popup_kit::text_of(detail_box_);
    if (name.empty()) return "姓名不能为空";
    // size() counts bytes, so a name in multi-byte characters reaches the limit with fewer
    // characters than the number suggests. The street limit below works the same way.
    if (name.size() > address_text::kMaxNameBytes) return "姓名长度过长";
    if (!address_text::is_name_text(name)) return "姓名中不允许包含特殊字符";
    if (phone.empty()) return "手机号码不能为空";
    if (!class_tools::is_phone_characters(phone)) return "手机号码格式不正确";
    if (detail.empty()) return "收货地址不能为空";
    if (detail.size() > address_text::kMaxStreetBytes) return "收货地址长度过长";
    // Hidden lists do not count as incomplete, so a province with one city passes without a third
    // choice.
    if (open_choice(province_) || open_choice(city_) || open_choice(district_)) return kIncomplete;
    return "";
}

void UIChangeAddress::on_btn_change_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string failure = check_form();
    if (!failure.empty()) {
        UIHinting::ShowHinting(failure, false);
        return;
    }
    const std::string address = address_text::compose(province_->get_cur_label(), city_->get_cur_label(),
                                                       district_->get_cur_label(), popup_kit::text_of(detail_box_));
    // The texts are URL-encoded into the address.
    change_call_.get(web_api::kAddressChange,
                     {{"{NICKNAME}", popup_kit::text_of(name_box_)},
                      {"{PHONE}", popup_kit::text_of(phone_box_)},
                      {"{ADDRESS}", address}},
                     kChangePolicy, [this](const hall_reply::web_reply& reply) { on_http_change_address(reply); });
}

void UIChangeAddress::on_http_change_address(const hall_reply::web_reply&) {
    get_share_global_data()->add_user_right(contact_form::kContactRight);
    UIHinting::ShowHinting("地址修改成功...", false);
    setVisible(false);
    get_share_game_observer()->post(kChangeAddress, nullptr);
}
