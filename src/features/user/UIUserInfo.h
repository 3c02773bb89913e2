// UIUserInfo: the profile page, tab 0 of the user centre. It shows the own
// record (avatar, game id, account, nickname and sex, noble level, gold,
// ingots, lottery tickets, charm, praise, phone, WeChat binding) and leads
// to the noble popup, the dress page, the real-name, password and phone
// popups, the rename popup, the shop, the lottery and the WeChat binding.
//
// Its rows follow the feature bits: 1024 the gold and ingot "+" buttons,
// 256 the lottery row (the rows below move up), 1 the phone row (the WeChat
// row one row down), 2 the WeChat row, 0x100000 the real-name button,
// password change by the auth bit 2, the noble area by the second word's 64.
//
// The WeChat binding asks the host for an authorisation code and sends it
// with the build's WeChat application id (URL id 56, both percent-encoded);
// a success sets the WeChat right and asks for fresh own data, whose arrival
// redraws the page.
//
// The page keeps no state of its own: every entry and every
// "MSG_UPDATE_SELF_DATA" recomputes it from the own data.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "core/bus_listening.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIUserFace;

class UIUserInfo : public UIPopupItem {
public:
    static constexpr float kWidth = 736;
    static constexpr float kHeight = 520;
    static constexpr uint32_t kRealNameRight = 0x80000;
    static constexpr uint32_t kPhoneRight = 0x400000;
    static constexpr uint32_t kWechatRight = 0x800000;

    UIUserInfo();
    ~UIUserInfo() override;
    static UIUserInfo* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserInfo"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override {}

    void on_update_user_data(engine::Ref* message);
    void on_btn_noble(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_head(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_realname(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_change_password(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_change_nickname(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_gold(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ingot(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_lottery(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_bind_phone(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_bind_wechat(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_wechat_logon(int code, void* data);
    void on_http_bind_wechat(const hall_reply::web_reply& reply);

    // The phone as shown: an 11-digit number with its 4th to 7th digits
    // hidden, any other text as it is, "未填写" for none.
    static std::string phone_text(const std::string& phone);

    UIButtonEx* get_noble() const { return noble_; }
    engine::ui::TextBMFont* get_noble_level() const { return noble_level_; }
    engine::ui::ImageView* get_noble_marker() const { return noble_marker_; }
    UIButtonEx* get_noble_arrow() const { return noble_arrow_; }
    UIUserFace* get_face() const { return face_; }
    engine::ui::Text* get_game_id() const { return game_id_; }
    engine::ui::Text* get_account() const { return account_; }
    UIButtonEx* get_realname_info() const { return realname_info_; }
    UIButtonEx* get_realname_fill() const { return realname_fill_; }
    UIButtonEx* get_password() const { return password_; }
    UIButtonEx* get_nickname_button() const { return nickname_button_; }
    engine::ui::ImageView* get_sex() const { return sex_; }
    engine::ui::Text* get_nickname() const { return nickname_; }
    engine::ui::Text* get_gold() const { return gold_; }
    UIButtonEx* get_gold_add() const { return gold_add_; }
    engine::ui::Text* get_ingot() const { return ingot_; }
    UIButtonEx* get_ingot_add() const { return ingot_add_; }
    engine::ui::ImageView* get_lottery_frame() const { return lottery_frame_; }
    engine::ui::Text* get_lottery() const { return lottery_; }
    UIButtonEx* get_lottery_button() const { return lottery_button_; }
    engine::ui::Text* get_charm() const { return charm_; }
    engine::ui::Text* get_praise() const { return praise_; }
    engine::ui::ImageView* get_phone_caption() const { return phone_caption_; }
    engine::ui::Text* get_phone() const { return phone_; }
    UIButtonEx* get_phone_bind() const { return phone_bind_; }
    engine::ui::ImageView* get_wechat_caption() const { return wechat_caption_; }
    engine::ui::Text* get_wechat() const { return wechat_; }
    UIButtonEx* get_wechat_bind() const { return wechat_bind_; }

private:
    engine::ui::Text* add_text(engine::Node* parent, float size, const engine::Color3B& colour,
                               const engine::Vec2& position, bool left);

    UIButtonEx* noble_ = nullptr;
    engine::ui::TextBMFont* noble_level_ = nullptr;
    engine::ui::ImageView* noble_marker_ = nullptr;
    UIButtonEx* noble_arrow_ = nullptr;
    UIUserFace* face_ = nullptr;
    engine::ui::Text* game_id_ = nullptr;
    engine::ui::Text* account_ = nullptr;
    UIButtonEx* realname_info_ = nullptr;
    UIButtonEx* realname_fill_ = nullptr;
    UIButtonEx* password_ = nullptr;
    UIButtonEx* nickname_button_ = nullptr;
    engine::ui::ImageView* sex_ = nullptr;
    engine::ui::Text* nickname_ = nullptr;
    engine::ui::Text* gold_ = nullptr;
    UIButtonEx* gold_add_ = nullptr;
    engine::ui::Text* ingot_ = nullptr;
    UIButtonEx* ingot_add_ = nullptr;
    engine::ui::ImageView* lottery_caption_ = nullptr;
    engine::ui::ImageView* lottery_frame_ = nullptr;
    engine::ui::Text* lottery_ = nullptr;
    UIButtonEx* lottery_button_ = nullptr;
    engine::ui::Text* charm_ = nullptr;
    engine::ui::Text* praise_ = nullptr;
    engine::ui::ImageView* phone_caption_ = nullptr;
    engine::ui::Text* phone_ = nullptr;
    UIButtonEx* phone_bind_ = nullptr;
    engine::ui::ImageView* wechat_caption_ = nullptr;
    engine::ui::Text* wechat_ = nullptr;
    UIButtonEx* wechat_bind_ = nullptr;
    web_call bind_call_{this};
    bus_listening listening_{this};
};
