// UIFightFail: the bankrupt-relief offer. After a game the game's script may
// leave an offer in the text setting "qn_fight_fail", a JSON object
// {"id": text key, "cost": ingots, "gold": gold}; back in the lobby the
// popup takes it (emptying the setting, so each offer is shown once) and
// sells that gold for the player's ingots (URL id 144, the key sent as
// "{AWARDKEY}"). Short of ingots, the buy button opens UIFightFailHint,
// which proposes an ingot package instead.
//
// The offer as read: a text that is not a JSON object is dropped; present
// members of the right type replace the kept values, absent ones (or ones
// of another type) keep them. One purchase at a time: the buy button does
// nothing while a purchase is outstanding, even when the busy overlay has
// been tapped away.
//
// The popup listens from construction to destruction to
// "MSG_UPDATE_SELF_DATA", "MSG_PAY_SUCCESS" and "MSG_INGOT_PAY_SUCCESS" to
// keep its ingot label true, and holds one use of the "hall_pochan"
// armature file for as long as it lives.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/armature.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIFightFail : public UIPopups {
public:
    static constexpr float kWidth = 616;
    static constexpr float kHeight = 421;
    static constexpr float kGoldFontSize = 32;
    static constexpr float kIngotFontSize = 22;
    // The setting the game scripts leave the offer in.
    static constexpr const char* kOfferSetting = "qn_fight_fail";
    static constexpr const char* kArmatureFile = "ani/hall_pochan/hall_pochan.json";
    static constexpr const char* kArmatureName = "hall_pochan";

    UIFightFail();
    ~UIFightFail() override;
    bool init() override;
    std::string getDescription() const override { return "UIFightFail"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_enter_finish() override;

    // The offer on the main layer, made hidden when missing; null without a
    // main layer or when it cannot be built. The lobby queues it.
    static UIFightFail* Instance();
    // Raised, visible, and the pending offer taken.
    static void ShowFightFail();
    void show();

    // Refreshes the ingot label and takes the pending offer, if any.
    void reload();

    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void request_buy();
    void on_http_buy(const hall_reply::web_reply& reply);
    void on_update_user_data(engine::Ref* object = nullptr);
    void on_update_pay_success(engine::Ref* object = nullptr);

    const std::string& get_award_key() const { return award_key; }
    int32_t get_cost() const { return cost; }
    int32_t get_gold() const { return gold; }
    bool is_busy() const { return call_.pending(); }
    UIButtonEx* get_buy_button() const { return buy_button; }
    engine::ui::TextBMFont* get_price_label() const { return price_label; }
    engine::ui::Text* get_gold_label() const { return gold_label; }
    engine::ui::Text* get_ingot_label() const { return ingot_label; }
    engine::Armature* get_animation() const { return animation; }

private:
    void refresh_ingots();

    UIButtonEx* buy_button = nullptr;
    engine::ui::TextBMFont* price_label = nullptr;
    engine::ui::Text* gold_label = nullptr;
    engine::ui::Text* ingot_label = nullptr;
    engine::Armature* animation = nullptr;
    std::string award_key;
    int32_t cost = 0;
    int32_t gold = 0;
    bool armature_registered = false;
    // The purchase outstanding (one at a time).
    web_call call_{this};
    bus_listening listening_{this};
};
