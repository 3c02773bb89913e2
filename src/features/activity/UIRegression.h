// UIRegression: the returning-player sign-in. While the group prop 101023
// runs, a returning player signs in once a day for seven days of awards.
//
// The popup only shows the sign-in record of the web-data service
// (class_global_web_data: signed, signin_times and the award list, fetched
// with URL id 130 and announced by "MSG_WEB_REGRESSION_SIGN_UPDATA") and
// sends the sign-in itself (URL id 131); after either outcome of a sign-in
// the record is asked for again, so the days and the button follow the
// server.
//
// The popup lives in the lobby scene only: outside it ShowRegression does
// nothing and Instance() gives null. One instance per main layer.
//
// Reply handling: the sign-in request keeps the popup retained until its
// reply has been handled, so a late reply never reaches a destroyed popup.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/bus_listening.h"
#include "core/hall_reply.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;
class UIRichText;

// One day of the sign-in: its background, the day ("第3天"), the award's
// picture and text, and the "signed" mark.
class UIRegressionItem : public engine::ui::ImageView {
public:
    // Day states of set_status.
    static constexpr int kStateOpen = 0;     // not signed, not signable now
    static constexpr int kStateSigned = 1;
    static constexpr int kStateToday = 2;    // the day that can be signed now
    static constexpr int kLastDay = 7;
    static constexpr float kAwardFontSize = 20;
    static constexpr float kAwardSmallFontSize = 18;
    // An award text wider than this at the normal size takes the small size.
    static constexpr float kAwardMaxWidth = 115;

    static UIRegressionItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIRegressionItem"; }

    void set_data(int day, int id, int cnt, bool only_status);
    void set_status(int state);

    // The award text of an award entry: gold, ingots, a timed right
    // ("{TIME}{NAME}") or a prop ("{NAME}x{CNT}"); empty for anything else
    // and for a right or prop without a description.
    static std::string award_text(int id, int cnt, bool only_status);

    int get_day() const { return day_; }
    engine::ui::TextBMFont* get_day_label() const { return day_label_; }
    engine::ui::ImageView* get_award_picture() const { return award_picture_; }
    engine::ui::Text* get_award_label() const { return award_label_; }
    engine::ui::ImageView* get_mark() const { return mark_; }

private:
    engine::ui::TextBMFont* day_label_ = nullptr;
    engine::ui::ImageView* award_picture_ = nullptr;
    engine::ui::Text* award_label_ = nullptr;
    engine::ui::ImageView* mark_ = nullptr;
    int day_ = 0;
};

class UIRegression : public UIPopups {
public:
    static constexpr int kLobbySceneId = 3;
    static constexpr int kActivityPropId = 101023;
    static constexpr int kDays = 7;
    static constexpr float kWidth = 859;
    static constexpr float kHeight = 534;

    UIRegression();
    ~UIRegression() override;
    bool init() override;
    std::string getDescription() const override { return "UIRegression"; }

    // The popup for the wait-visible queue (hidden); null outside the lobby.
    static UIRegression* Instance();
    // Opens the popup at the next z-order; nothing outside the lobby.
    static void ShowRegression();
    void show();

    // The items, the time line and the button from the sign-in record.
    void reload_data();
    void request_sign_signing();
    void on_http_sign_signing(const hall_reply::web_reply& reply);
    void on_btn_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_regression_data(engine::Ref* object);

    void on_enter_start() override;
    void on_leave_finish() override;

    // The time-left text of a number of seconds: "{MIN}分" below an hour,
    // "{HOUR}小时{MIN}分" below a day, "{DAY}天{HOUR}小时{MIN}分" from a day
    // on; a time already past reads as 0 minutes.
    static std::string time_left_text(int32_t seconds);

    UIButtonEx* get_award_button() const { return award_; }
    UIRegressionItem* get_item(int index) const { return index >= 0 && index < kDays ? items_[index] : nullptr; }
    UIRichText* get_time_line() const { return time_line_; }
    // The text the time line was last given.
    const std::string& get_time_text() const { return time_text_; }
    bool is_entered() const { return entered_; }

private:
    UIButtonEx* award_ = nullptr;
    UIRegressionItem* items_[kDays] = {};
    UIRichText* time_line_ = nullptr;
    std::string time_text_;
    bool entered_ = false;
    bus_listening listening_{this};
    web_call sign_call_{this};
};
