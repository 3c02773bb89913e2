// UIFlopLayout: the daily flop page of the newbie popup (752 x 540). Five
// reels hide a five-digit number the server chose; each daily sign-in rolls
// the next reel from the right onto its digit and may bring an award shown
// when that reel stops. After the fifth sign-in the player claims the
// number's award or flops again (every reel rolls to a new number) with a
// refresh card (prop 1049), at most the server's number of times.
//
// Web API: 138 state, 139 sign-in, 140 refresh, 141 claim; GETs without
// placeholders or the busy overlay. Replies are checked before use: the
// digits must be five integers 0 to 9 and the day 0 to 5 (1 to 5 after a
// sign-in); a reply that fails the check keeps the state and puts the page
// back to idle.
//
// The page is busy (get_switch_tab_value() false) from a sign-in reply with
// an award until its reel stops; meanwhile its buttons and the newbie
// popup's tabs and close button only toast "请等数字滚动完成!".
//
// Thread safety: main thread only.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIFlopItemEx;

// The page's copy of the server's flop state.
struct struct_flop_data {
    static constexpr int kDefaultLimitRefresh = 4;
    std::vector<int> numbers;
    int limitRefresh = kDefaultLimitRefresh;
    int refreshCount = 0;
    int isReceived = 0;
    int current_day = 0;
    int current_status = 0;
    int number = 0;
    int refreshFundCount = 0;
};

class UIFlopLayout : public engine::ui::Layout {
public:
    static constexpr float kWidth = 752;
    static constexpr float kHeight = 540;
    static constexpr int kReels = 5;
    static constexpr int kRefreshCardProp = 1049;
    static constexpr int kNewbiePeriodProp = 101022;
    static constexpr float kLeverSeconds = 3;
    static constexpr int kRefreshProduct = 3086;

    UIFlopLayout();
    ~UIFlopLayout() override;

    static UIFlopLayout* create();
    bool init() override;
    std::string getDescription() const override { return "UIFlopLayout"; }

    void request_flop_info();
    void request_flop_sign();
    void request_flop_refresh();
    void request_flop_getaward();
    void reload_flop_layout();

    void on_btn_sign(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_getaward(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_flop_again(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_show_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy_flop(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void roll_call_back(float dt);
    void on_back_flop_popup(int choice, void* data);

    void on_update_user_data(engine::Ref* object);
    void on_update_award_visible(engine::Ref* object);
    void on_get_award(engine::Ref* object);

    // Each gets a reply that brought an envelope with the success code, or
    // one that brought none (reply.kind says which).
    void on_http_info(const hall_reply::web_reply& reply);
    void on_http_sign(const hall_reply::web_reply& reply);
    void on_http_refresh(const hall_reply::web_reply& reply);
    void on_http_getaward(const hall_reply::web_reply& reply);

    void on_item_enter();
    void on_item_left();

    bool get_switch_tab_value() const { return switch_tab_value_; }
    int get_curr_flop_item_nub() const;
    const struct_flop_data& get_flop_data() const { return data_; }
    const Json::Value& get_award_value() const { return award_value_; }

    // The setting that keeps the calendar day of the last sign-in, filled
    // with the own user id.
    static std::string sign_setting_key();

    // Whether the digits of a reply are five integers 0 to 9.
    static bool read_numbers(const Json::Value& list, std::vector<int>& out);

    UIFlopItemEx* get_reel(int i) const { return reels_[i]; }
    UIButtonEx* get_sign_button() const { return sign_; }
    UIButtonEx* get_claim_button() const { return claim_; }
    UIButtonEx* get_refresh_button() const { return again_; }
    UIButtonEx* get_help_button() const { return help_; }
    engine::ui::ImageView* get_lever() const { return lever_; }
    engine::ui::ImageView* get_sign_mark() const { return sign_mark_; }
    engine::ui::ImageView* get_received() const { return received_; }
    engine::ui::ImageView* get_flop_time() const { return flop_time_; }
    engine::ui::Text* get_refresh_label() const { return refresh_label_; }
    engine::ui::Text* get_countdown_label() const { return countdown_; }
    // The short name of the refresh button's picture.
    const std::string& get_refresh_picture() const { return refresh_picture_; }

private:
    // The children are placed from the page's centre.
    engine::ui::Layout* centre_ = nullptr;
    // A reply whose data failed the check: the state stays, the page idles.
    void back_to_idle();
    bool busy_toast();
    void set_touchable(UIButtonEx* button, bool touchable);

    struct_flop_data data_;
    std::vector<std::string> nub_texts_;
    Json::Value award_value_;
    bool switch_tab_value_ = true;
    std::string refresh_picture_;

    UIFlopItemEx* reels_[kReels] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    engine::ui::ImageView* flop_time_ = nullptr;
    engine::ui::Text* refresh_label_ = nullptr;
    engine::ui::Text* countdown_ = nullptr;
    engine::ui::ImageView* lever_ = nullptr;
    engine::ui::ImageView* received_ = nullptr;
    UIButtonEx* sign_ = nullptr;
    engine::ui::ImageView* sign_mark_ = nullptr;
    UIButtonEx* claim_ = nullptr;
    UIButtonEx* again_ = nullptr;
    UIButtonEx* help_ = nullptr;

    bus_listening listening_{this};
    // One call per request, as the state may be asked while a sign-in,
    // refresh or claim is out.
    web_call info_call_{this};
    web_call sign_call_{this};
    web_call refresh_call_{this};
    web_call claim_call_{this};
};
