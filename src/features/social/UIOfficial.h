// UIOfficial: the official-account popup: three fixed reward items and a
// claim button for the reward of the day. The claim is a rule request (URL
// id 147) for the group prop 220008, whose end time also says whether
// today's reward is taken: while the server time is before it, the
// "claimed" picture stands in the button's place.
//
// A tap while the claim is out sends nothing, so two quick taps send one
// request. The request keeps the popup alive until its reply. One popup per main layer; closing only hides it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIOfficial : public UIPopups {
public:
    static constexpr float kWidth = 716;
    static constexpr float kHeight = 339;
    static constexpr uint32_t kAwardPropId = 220008;
    static constexpr int kRuleType = 1;
    // Bits of the reply's "code".
    static constexpr int kCodeError = 1;
    static constexpr int kCodeTaken = 2;

    UIOfficial() = default;
    ~UIOfficial() override;

    static void ShowOfficial();
    // The popup under the main layer, or null when there is none.
    static UIOfficial* Instance();

    bool init() override;
    std::string getDescription() const override { return "UIOfficial"; }
    // The frame's page name and context: "UIPopups", (0, "").
    std::string page_name() override { return UIPopups::getDescription(); }

    // Opens the popup and shows the claim state.
    void show();
    // Whether today's reward is taken: group prop 220008 ends after the
    // server time now.
    static bool is_claimed();
    // Shows the claim button, or the claimed picture in its place.
    void show_claimed(bool claimed);

    void on_btn_get_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void request_award();
    void on_http_award(const hall_reply::web_reply& reply);

    UIButtonEx* get_claim() const { return claim_; }
    engine::ui::ImageView* get_claimed() const { return claimed_; }
    // Whether the claim's reply is due.
    bool is_claiming() const { return claim_call_.pending(); }

private:
    UIButtonEx* claim_ = nullptr;
    engine::ui::ImageView* claimed_ = nullptr;
    web_call claim_call_{this};
};
