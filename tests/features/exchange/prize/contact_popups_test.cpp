// The delivery phone and address popups: the phone checks and the stored
// URL, the region file and its sign order, the read-back of a stored
// address by its parts (a street holding "-" comes back whole), the
// cascade run again by the queued messages, the save checks and the
// address forms at the server, the close question and the name rule.
#include <string>
#include <vector>

#include "core/class_game_observer.h"
#include "core/class_tools.h"
#include "features/exchange/UIAddressPhone.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIDropDownListBox.h"
#include "features/exchange/UIPropExchange.h"
#include "features/exchange/address_text.h"
#include "kit/log_capture.h"
#include "prize_fixture.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"

namespace prize_test {
namespace {

UIMessageBox* shown_box() {
    UIMessageBox* out = nullptr;
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* box = dynamic_cast<UIMessageBox*>(view);
        if (box != nullptr && box->isVisible() && UIBaseView::is_under_main(box)) out = box;
    }
    return out;
}

// The query value of a key, as the server received it (still encoded).
std::string query_value(const std::string& query, const std::string& key) {
    const size_t at = ("&" + query).find("&" + key + "=");
    if (at == std::string::npos) return "<none>";
    const size_t start = at + key.size() + 1;
    const size_t end = query.find('&', start);
    return query.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string url_decoded(const std::string& text) { return class_tools::url_decode(text); }

class ContactPopups : public PrizeTest {
protected:
    UIChangeAddress* open_address(const std::string& reply) {
        server_->serve(kAddressPath, reply, "application/json");
        UIChangeAddress::ShowChangeAddress();
        EXPECT_TRUE(testkit::settle());
        return UIChangeAddress::Instance();
    }
    // The state of the three lists: "value|shown" each, "|hidden" for a
    // hidden list (whose value a hidden city list keeps from before).
    static std::vector<std::string> lists(UIChangeAddress* popup) {
        std::vector<std::string> out;
        for (UIDropDownListBox* list : {popup->get_province_list(), popup->get_city_list(), popup->get_district_list()}) {
            out.push_back(list->isVisible() ? list->get_cur_label() + "|shown" : "|hidden");
        }
        return out;
    }
    static void fill(UIChangeAddress* popup, const std::string& name, const std::string& phone,
                     const std::string& street) {
        popup->get_name_box()->setText(name.c_str());
        popup->get_phone_box()->setText(phone.c_str());
        popup->get_detail_box()->setText(street.c_str());
    }
};

TEST_F(ContactPopups, ThePhoneChecksInTheirOrder) {
    const struct {
        const char* phone;
        const char* repeat;
        const char* toast;
    } cases[] = {
        {"", "", "手机号码不能为空"},
        {"138001380001", "13800138000", "手机号码格式不正确"},  // 12 digits
        {"1380013800 ", "13800138000", "手机号码格式不正确"},
        {"+8613800138", "13800138000", "手机号码格式不正确"},
        {"13800138000", "", "手机号码不能为空"},
        {"13800138000", "1380013800a", "手机号码格式不正确"},
        {"13800138000", "13800138001", "手机号码输入不同"},
        {"13800138000", "13800138000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        EXPECT_EQ(UIAddressPhone::check_phones(c.phone, c.repeat), c.toast);
    }
}

TEST_F(ContactPopups, ThePhoneIsStoredAloneAndTheRedemptionPopupReadsItAgain) {
    testkit::log_capture log;
    server_->serve(kChangePath, R"({"rescode":1,"resdata":{}})", "application/json");
    server_->serve(kAddressPath, contact_reply("", "", ""), "application/json");
    UIPropExchange::ShowPropExchange(prize(1, 2, 5, {}));
    EXPECT_TRUE(testkit::settle());
    UIAddressPhone::ShowAddressPhone();
    advance(0.3);
    UIAddressPhone* popup = UIAddressPhone::Instance();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->isVisible());
    type_into(popup->get_phone_box(), "13900139000");
    type_into(popup->get_repeat_box(), "13900139000");
    server_->serve(kAddressPath, contact_reply("", "13900139000", ""), "application/json");
    ASSERT_TRUE(tap(popup->get_ok_button()));
    EXPECT_TRUE(testkit::settle());
    ASSERT_EQ(hits(kChangePath), 1u);
    EXPECT_EQ(server_->requests(kChangePath)[0].query, "nickname=&phone=13900139000&address=");
    EXPECT_TRUE(g()->select_user_right(UIPropExchange::kContactRight));
    EXPECT_EQ(toasts(), std::vector<std::string>{"修改成功..."});
    EXPECT_FALSE(popup->isVisible());
    // "MSG_CHANGE_ADDRESS": the redemption popup asked for the contact again.
    EXPECT_EQ(hits(kAddressPath), 2u);
    EXPECT_EQ(UIPropExchange::Instance()->get_contact_phone(), "13900139000");
    EXPECT_FALSE(log.contains("13900139000")) << log.joined();
}

TEST_F(ContactPopups, AFailedPhoneSaveKeepsThePopupAndTheNextShowStartsEmpty) {
    const std::pair<int, std::string> failures[] = {{500, "修改手机号码失败(500)"}, {-1, "号码有误(3)"}};
    UIAddressPhone::ShowAddressPhone();
    advance(0.3);
    UIAddressPhone* popup = UIAddressPhone::Instance();
    for (const auto& [status, toast] : failures) {
        SCOPED_TRACE(toast);
        if (status < 0) {
            server_->serve(kChangePath, R"({"rescode":3,"resmsg":"号码有误"})", "application/json");
        } else {
            server_->serveStatus(kChangePath, status);
        }
        popup->get_phone_box()->setText("13800138000");
        popup->get_repeat_box()->setText("13800138000");
        UIHinting::clear_shown();
        ASSERT_TRUE(tap(popup->get_ok_button()));
        EXPECT_TRUE(testkit::settle());
        EXPECT_EQ(toasts(), std::vector<std::string>{toast});
        EXPECT_TRUE(popup->isVisible());
        EXPECT_STREQ(popup->get_phone_box()->getText(), "13800138000");
    }
    EXPECT_FALSE(g()->select_user_right(UIPropExchange::kContactRight));
    popup->setVisible(false);
    advance(0.5);
    UIAddressPhone::ShowAddressPhone();
    EXPECT_STREQ(popup->get_phone_box()->getText(), "");
    EXPECT_STREQ(popup->get_repeat_box()->getText(), "");
}

TEST_F(ContactPopups, TheRegionFileInSignOrder) {
    UIChangeAddress* popup = open_address(contact_reply("", "", ""));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->get_regions().size(), 6u);  // the sign that is no letter stays for look-ups
    std::vector<std::string> offered;
    for (UIDropDownListBoxItem* entry : popup->get_province_list()->get_entries()) offered.push_back(entry->get_text());
    EXPECT_EQ(offered, (std::vector<std::string>{"安徽", "北京", "广东", "上海", "浙江"}));
    const std::vector<struct_address_data> parsed = UIChangeAddress::parse_regions(
        R"([{"name":"甲","sign":"J","city":[{"name":"一"},{"area":["x"]},{"name":"二","area":["a","b"]}]},{"x":1},)"
        R"({"name":"乙"}])");
    ASSERT_EQ(parsed.size(), 3u);
    ASSERT_EQ(parsed[0].cities.size(), 2u);  // a city without a name is skipped
    EXPECT_EQ(parsed[0].cities[1].districts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(parsed[1].name, "");
    EXPECT_EQ(parsed[2].sign, "");
    EXPECT_TRUE(UIChangeAddress::ordered_by_sign(parsed).size() == 1u);
    EXPECT_TRUE(UIChangeAddress::parse_regions("not json").empty());
}

TEST_F(ContactPopups, AStoredAddressReadsBackByItsParts) {
    struct read_case {
        const char* what;
        std::string address;
        std::vector<std::string> lists;
        const char* street;
    };
    const read_case cases[] = {
        {"four parts", "广东-广州市-天河区-体育西路1号", {"广东|shown", "广州市|shown", "天河区|shown"}, "体育西路1号"},
        {"an other district", "广东-广州市-体育西路1号", {"广东|shown", "广州市|shown", "0|shown"}, "体育西路1号"},
        {"a city with one district", "广东-东莞市-长安镇", {"广东|shown", "东莞市|shown", "|hidden"}, "长安镇"},
        {"an other city", "广东-某镇", {"广东|shown", "0|shown", "|hidden"}, "某镇"},
        {"an other city named 其他", "浙江-某镇", {"浙江|shown", "0|shown", "|hidden"}, "某镇"},
        {"a single-city province", "北京-朝阳区-建国路", {"北京|shown", "朝阳区|shown", "|hidden"}, "建国路"},
        {"a street holding dashes", "广东-深圳市-南山区-科技园-A座-1号",
         {"广东|shown", "深圳市|shown", "南山区|shown"}, "科技园-A座-1号"},
        {"a street of dashes after an other city", "广东-1-2", {"广东|shown", "0|shown", "|hidden"}, "1-2"},
        {"an unknown province", "火星-1号", {"|shown", "|hidden", "|hidden"}, "火星-1号"},
        {"one part", "某路1号", {"|shown", "|hidden", "|hidden"}, "某路1号"},
        {"no address", "", {"|shown", "|hidden", "|hidden"}, ""},
    };
    for (const read_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string encoded = class_tools::url_encode(c.address);
        UIChangeAddress* popup = open_address(contact_reply("%E5%BC%A0%E4%B8%89", "13800138000", encoded));
        EXPECT_EQ(lists(popup), c.lists);
        EXPECT_STREQ(popup->get_detail_box()->getText(), c.street);
        EXPECT_STREQ(popup->get_name_box()->getText(), "张三");
        EXPECT_STREQ(popup->get_phone_box()->getText(), "13800138000");
        // The queued messages of the choices run the cascade again: same state.
        for (int i = 0; i < 10; ++i) advance(0.05);
        EXPECT_EQ(lists(popup), c.lists);
        if (c.lists[0] != "|shown" && !popup->get_district_list()->isVisible()) {
            EXPECT_EQ(popup->get_district_list()->get_cur_label(), "");  // a hidden district has no value
        }
        // The saved text is the stored one.
        if (std::string(c.street).size() > 0 && c.lists[0] != "|shown") {
            EXPECT_EQ(address_text::compose(popup->get_province_list()->get_cur_label(),
                                            popup->get_city_list()->get_cur_label(),
                                            popup->get_district_list()->get_cur_label(), c.street),
                      c.address);
        }
        popup->setVisible(false);
        advance(0.5);
    }
}

TEST_F(ContactPopups, AReplyWithoutAddressClearsTheStreetAndTouchesNoList) {
    UIChangeAddress* popup = open_address(contact_reply("", "", class_tools::url_encode("广东-广州市-天河区-路")));
    const std::vector<std::string> before = lists(popup);
    popup->setVisible(false);
    advance(0.5);
    server_->serve(kAddressPath, R"({"rescode":1,"resdata":{"nickname":"a"}})", "application/json");
    UIChangeAddress::ShowChangeAddress();
    EXPECT_TRUE(testkit::settle());
    EXPECT_STREQ(popup->get_detail_box()->getText(), "");
    EXPECT_EQ(lists(popup), (std::vector<std::string>{"|shown", "|hidden", "|hidden"}));
    EXPECT_EQ(popup->get_city_list()->get_cur_label(), "广州市");  // a hidden list keeps its value
    EXPECT_EQ(before[0], "广东|shown");
}

TEST_F(ContactPopups, TheSaveChecksInTheirOrder) {
    UIChangeAddress* popup = open_address(contact_reply("", "", class_tools::url_encode("广东-广州市-天河区-路")));
    const std::string name32(32, 'a');
    const std::string street150 = std::string(147, 'b') + "路";  // 150 bytes
    const struct {
        const char* what;
        std::string name, phone, street;
        const char* toast;
    } cases[] = {
        {"no name", "", "13800138000", "路", "姓名不能为空"},
        {"33 bytes of name", name32 + "a", "13800138000", "路", "姓名长度过长"},
        {"a mark in the name", "张-三", "13800138000", "路", "姓名中不允许包含特殊字符"},
        {"no phone", name32, "", "路", "手机号码不能为空"},
        {"a short phone", name32, "1380013800", "路", "手机号码格式不正确"},
        {"no street", name32, "13800138000", "", "收货地址不能为空"},
        {"151 bytes of street", name32, "13800138000", street150 + "b", "收货地址长度过长"},
        {"32 and 150 bytes pass", name32, "13800138000", street150, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fill(popup, c.name, c.phone, c.street);
        EXPECT_EQ(popup->check_form(), c.toast);
    }
    // An unfinished region: a city list still on its prompt.
    fill(popup, "张三", "13800138000", "路");
    popup->get_city_list()->set_lable_display(UIDropDownListBox::kPromptCity);
    EXPECT_EQ(popup->check_form(), "请选择完善地址");
    popup->get_province_list()->set_lable_display(UIDropDownListBox::kPromptProvince);
    EXPECT_EQ(popup->check_form(), "请选择完善地址");
}

TEST_F(ContactPopups, TheAddressFormsAtTheServer) {
    server_->serve(kChangePath, R"({"rescode":1,"resdata":{}})", "application/json");
    const struct {
        const char* what;
        std::vector<std::string> choices;  // province, then city, then district
        const char* address;
    } cases[] = {
        {"province, city, district and street", {"广东", "广州市", "天河区"}, "广东-广州市-天河区-路1号"},
        {"an other district", {"广东", "广州市", "其他"}, "广东-广州市-路1号"},
        {"a city without a district list", {"广东", "东莞市"}, "广东-东莞市-路1号"},
        {"a single-city province", {"北京", "海淀区"}, "北京-海淀区-路1号"},
        {"an other city", {"安徽", "其他市"}, "安徽-路1号"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UIChangeAddress* popup = open_address(contact_reply("", "", ""));
        UIDropDownListBox* order[] = {popup->get_province_list(), popup->get_city_list(), popup->get_district_list()};
        for (size_t i = 0; i < c.choices.size(); ++i) {
            ASSERT_TRUE(tap(order[i]->get_display_button()));
            advance(0.1);
            UIDropDownListBoxItem* entry = nullptr;
            for (UIDropDownListBoxItem* e : order[i]->get_entries()) {
                if (e->get_text() == c.choices[i]) entry = e;
            }
            ASSERT_NE(entry, nullptr) << c.choices[i];
            order[i]->set_item_with_string(entry->get_text());
            advance(0.1);
        }
        fill(popup, "张 三", "13800138000", "路1号");
        UIHinting::clear_shown();
        ASSERT_TRUE(tap(popup->get_ok_button()));
        EXPECT_TRUE(testkit::settle());
        const std::string query = server_->requests(kChangePath).back().query;
        EXPECT_EQ(url_decoded(query_value(query, "address")), c.address);
        EXPECT_EQ(url_decoded(query_value(query, "nickname")), "张 三");
        EXPECT_EQ(query_value(query, "phone"), "13800138000");
        EXPECT_EQ(query_value(query, "address").find('-') == std::string::npos, false);
        EXPECT_EQ(toasts(), std::vector<std::string>{"地址修改成功..."});
        EXPECT_FALSE(popup->isVisible());
        EXPECT_TRUE(g()->select_user_right(UIPropExchange::kContactRight));
        g()->self_user_data.user_right = 0;
    }
}

TEST_F(ContactPopups, ClosingAnUnfinishedRegionAsksFirst) {
    UIChangeAddress* popup = open_address(contact_reply("", "", ""));
    // Nothing chosen: closes at once.
    ASSERT_TRUE(tap(popup->get_close()));
    advance(0.5);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(shown_box(), nullptr);
    popup = open_address(contact_reply("", "", ""));
    ASSERT_TRUE(popup->get_province_list()->set_item_with_string("广东"));
    advance(0.2);
    ASSERT_TRUE(popup->get_city_list()->isVisible());
    ASSERT_TRUE(tap(popup->get_close()));
    advance(0.3);
    UIMessageBox* box = shown_box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->get_message_label()->getString(), "还差一点点就填写成功了");
    EXPECT_EQ(box->get_title(), "提示");
    EXPECT_TRUE(popup->isVisible());
    ASSERT_TRUE(tap(box->get_ok()));  // "下次再写"
    advance(0.5);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(ContactPopups, OpeningOneListClosesTheOthers) {
    UIChangeAddress* popup = open_address(contact_reply("", "", class_tools::url_encode("广东-广州市-天河区-路")));
    UIDropDownListBox* province = popup->get_province_list();
    UIDropDownListBox* city = popup->get_city_list();
    ASSERT_TRUE(tap(province->get_display_button()));
    advance(0.1);
    EXPECT_TRUE(province->get_drag_panel_display());
    ASSERT_TRUE(tap(city->get_display_button()));
    advance(0.1);
    EXPECT_TRUE(city->get_drag_panel_display());
    EXPECT_FALSE(province->get_drag_panel_display());
    EXPECT_FALSE(city->get_is_select());
    // A touch on the mask closes every panel.
    popup->on_close_list_box(nullptr, engine::ui::Widget::TouchEventType::BEGAN);
    advance(0.1);
    EXPECT_FALSE(city->get_drag_panel_display());
}

TEST(AddressText, TheNameRule) {
    const std::pair<std::string, bool> cases[] = {
        {"张三", true},          {"欧阳 娜娜", true},     {"John Smith", true},  {"J.R. Li", true},
        {"张-三", false},        {"a<b", false},         {"a\tb", false},       {"a\x7f", false},
        {"\xC2\x85", false},     {"\xE5\xBC", false},    {"\xC0\xAF", false},   {"\xED\xA0\x80", false},
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& [name, ok] : cases) EXPECT_EQ(address_text::is_name_text(name), ok) << name;
}

TEST(AddressText, SplitAndCompose) {
    EXPECT_EQ(address_text::split("a-b-"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(address_text::split("a"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(address_text::split("").empty());
    EXPECT_EQ(address_text::join_from({"a", "b", "c"}, 1), "b-c");
    EXPECT_EQ(address_text::compose("广东", "0", "", "路"), "广东-路");
    EXPECT_EQ(address_text::compose("广东", "广州市", "0", "路"), "广东-广州市-路");
    EXPECT_EQ(address_text::compose("北京", "海淀区", "", "路"), "北京-海淀区-路");
}

}  // namespace
}  // namespace prize_test
