// Account deletion, the player's side. UIAccountDestroy asks for it (after
// a confirmation box, URL id 110) and on success logs out to a new launch
// scene without automatic login. UIAccountRestart tells a player whose
// account is marked for deletion how long is left, and offers to revoke the
// request (URL id 111) or to log out; it can be left no other way.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIAccountDestroy : public UIPopups {
public:
    static constexpr float kWidth = 748;
    static constexpr float kHeight = 535;

    UIAccountDestroy() = default;
    ~UIAccountDestroy() override;
    bool init() override;
    std::string getDescription() const override { return "UIAccountDestroy"; }

    static UIAccountDestroy* Instance();
    static void ShowAccountDestroy();

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_messagebox_ok(int, void*);
    void on_http_result(const hall_reply::web_reply& reply);

    UIButtonEx* get_ok() const { return ok_; }

private:
    UIButtonEx* ok_ = nullptr;
    web_call destroy_call_{this};
};

class UIAccountRestart : public UIPopups {
public:
    // The pending-deletion status, in the numbering of the timed rights.
    static constexpr uint32_t kPendingStatus = 1021;
    static constexpr uint32_t kHoursPerDay = 24;
    static constexpr float kWidth = 528;
    static constexpr float kHeight = 358;

    UIAccountRestart() = default;
    ~UIAccountRestart() override;
    bool init() override;
    std::string getDescription() const override { return "UIAccountRestart"; }

    static UIAccountRestart* Instance();
    static void ShowAccountRestart();
    void show();

    // The notice for a number of hours left.
    static std::string left_text(uint32_t hours);

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_cancel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_result(const hall_reply::web_reply& reply);

    engine::ui::Text* get_text() const { return text_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_cancel() const { return cancel_; }

private:
    engine::ui::Text* text_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* cancel_ = nullptr;
    web_call restore_call_{this};
};
