// UIExchangeActive: the snatch-treasure activity, tab page 4 of the exchange
// centre. Its lower half shows the ways to earn special tickets (prop 1061):
// the two tasks of the web-data service's task list styled 1024 and 2048
// (the last of each wins), worth one ticket each, and the invitation row,
// worth ten tickets for every invited player not yet rewarded (group props
// 220002 minus 220003), with its claim (a rule request, URL id 147), the
// invite share of the WeChat mini program and a refresh of the own props.
//
// The rows follow "MSG_WEB_TASK_DATA_UPDATA" and "MSG_UPDATE_SELF_DATA" only
// while the page is active: from entering the tab until leaving it.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/http_client.h"
#include "engine/http_response.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopupItem.h"

class UIExchangeActive : public UIPopupItem {
public:
    static constexpr float kWidth = 732;
    static constexpr float kHeight = 516;
    static constexpr uint32_t kFirstTaskLabel = 1024;
    static constexpr uint32_t kSecondTaskLabel = 2048;
    static constexpr uint32_t kInvitedProp = 220002;
    static constexpr uint32_t kRewardedProp = 220003;
    static constexpr int kRuleUrlId = 147;

    // One earning row: its text, reward and claim button.
    struct task_row {
        engine::ui::ImageView* back = nullptr;
        engine::ui::Text* text = nullptr;
        engine::ui::Text* reward = nullptr;
        UIButtonEx* claim = nullptr;
        std::string claim_picture;
    };

    UIExchangeActive();
    ~UIExchangeActive() override;
    static UIExchangeActive* create();
    bool init() override;
    std::string getDescription() const override { return "UIExchangeActive"; }
    void on_item_enter(int argument) override;
    void on_item_leave() override;

    void reload_task();
    void on_update_task_data(engine::Ref* object);
    void on_update_user_data(engine::Ref* object);
    void on_btn_task_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_task_rule(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_task_run_rule(engine::network::HttpClient* client, engine::network::HttpResponse* response);
    void on_btn_invite(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_reflash(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const task_row& get_task_row(int index) const { return index == 0 ? first_ : second_; }
    const task_row& get_invite_row() const { return invite_; }
    UIButtonEx* get_invite_button() const { return invite_button_; }
    UIButtonEx* get_reflash_button() const { return reflash_button_; }
    bool is_active() const { return active_; }

private:
    bool build_row(task_row& row, const engine::Vec2& place, bool invite);
    static void set_claim(task_row& row, const char* picture, bool touchable);

    task_row first_;
    task_row second_;
    task_row invite_;
    UIButtonEx* invite_button_ = nullptr;
    UIButtonEx* reflash_button_ = nullptr;
    bool active_ = false;
};
