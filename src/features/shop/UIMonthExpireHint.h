// UIMonthExpireHint: the month-card expiry reminder. It says how long one
// of the player's timed rights (a month card, 101007 to 101010) still runs,
// shows the right's picture and name, and offers a button that leads to
// buying it again (the task command "buy:<product>" when the right is sold
// through a product, else the shop's ingot page, "open:3"). Its texts
// follow every change of the own data ("MSG_UPDATE_SELF_DATA").
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;
class UIRichText;

class UIMonthExpireHint : public UIPopups {
public:
    static constexpr float kWidth = 620;
    static constexpr float kHeight = 448;
    static constexpr float kTimeY = 123;
    static constexpr int64_t kHour = 3600;
    static constexpr int64_t kDay = 86400;

    UIMonthExpireHint();
    ~UIMonthExpireHint() override;
    static UIMonthExpireHint* create();
    bool init() override;
    std::string getDescription() const override { return "UIMonthExpireHint"; }
    std::string page_name() override { return "UIMonthExpireHint"; }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;

    // The reminder on the main layer, made hidden when missing; null
    // without a main layer.
    static UIMonthExpireHint* Instance();
    // Shows at once the reminder of that month-card right.
    static void ShowMonthExpireHint(int right);
    void show(int status_id);

    void on_update_user_data(engine::Ref* object = nullptr);
    void on_btn_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_buy(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The remaining time of R seconds as the reminder writes it.
    static std::string remaining_text(int64_t seconds);

    int get_status_id() const { return status_id; }
    UIRichText* get_time_text() const { return time_text; }
    engine::ui::ImageView* get_picture() const { return picture; }
    engine::ui::Text* get_name_label() const { return name_label; }
    UIButtonEx* get_close_button() const { return close_button; }
    UIButtonEx* get_buy_button() const { return buy_button; }
    // The rich text's tagged text at its last refresh.
    const std::string& get_time_line() const { return time_line; }

private:
    int status_id = 0;
    UIRichText* time_text = nullptr;
    std::string time_line;
    engine::ui::ImageView* picture = nullptr;
    engine::ui::Text* name_label = nullptr;
    UIButtonEx* close_button = nullptr;
    UIButtonEx* buy_button = nullptr;
    bus_listening listening_{this};
};
