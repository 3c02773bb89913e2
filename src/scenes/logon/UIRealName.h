// Real-name verification. UIRealName submits a name and an ID number (URL
// id 37) and on success sets the real-name right and derives the adult
// right from the birth date in the ID number; UIRealNameHint tells a
// verified minor to quit (or to try again); UIShowRealName shows a completed
// verification (URL id 122) with name and number masked.
//
// Closing the form while the second feature word has bit 1 asks whether to
// log out instead (the verification is required there).
//
// Thread safety: main thread only.
#pragma once

#include <ctime>
#include <string>

#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIEditBox;

class UIRealName : public UIPopups {
public:
    static constexpr uint32_t kRealNameRight = 0x80000;
    static constexpr uint32_t kAdultRight = 0x100000;
    static constexpr int kAdultYears = 18;
    static constexpr float kWidth = 660;
    static constexpr float kHeight = 500;

    UIRealName() = default;
    ~UIRealName() override;
    bool init() override;
    std::string getDescription() const override { return "UIRealName"; }

    static UIRealName* Instance();
    static void ShowRealName(bool mandatory);

    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_http_result(const hall_reply::web_reply& reply);
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;
    bool on_key_back_clicked() override;
    void on_btn_messagebox_return(int, void*);

    // The first failing check of a submission, "" when it passes.
    static std::string input_error(const std::string& name, const std::string& id_number);
    // "%d%02d%02d" of the local date of server_time with the year lowered by
    // 18 (29 February becomes 28 February).
    static std::string adult_cutoff(int64_t server_time);
    // Whether the ID number shows an adult at that server time; test_char
    // counts only when not empty.
    static bool is_adult(const std::string& id_number, int64_t server_time, const std::string& test_char);
    // The test character in force: the build setting, in beta builds only.
    static std::string test_character();

    UIEditBox* get_name_box() const { return name_; }
    UIEditBox* get_id_box() const { return id_; }
    UIButtonEx* get_ok() const { return ok_; }

private:
    void close_or_ask();

    UIEditBox* name_ = nullptr;
    UIEditBox* id_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    std::string submitted_id_;
    web_call submit_call_{this};
};

class UIRealNameHint : public UIPopups {
public:
    static constexpr float kWidth = 662;
    static constexpr float kHeight = 464;

    UIRealNameHint() = default;
    ~UIRealNameHint() override;
    bool init() override;
    std::string getDescription() const override { return "UIRealNameHint"; }

    static UIRealNameHint* Instance();
    static void ShowRealNameHint(bool exit_only);
    void show(bool exit_only);

    void on_btn_exit(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_real_name(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    UIButtonEx* get_exit() const { return exit_; }
    UIButtonEx* get_real_name() const { return real_name_; }

private:
    UIButtonEx* exit_ = nullptr;
    UIButtonEx* real_name_ = nullptr;
};

class UIShowRealName : public UIPopups {
public:
    static constexpr float kWidth = 666;
    static constexpr float kHeight = 468;

    UIShowRealName() = default;
    ~UIShowRealName() override;
    bool init() override;
    std::string getDescription() const override { return "UIShowRealName"; }

    static UIShowRealName* Instance();
    static void ShowRealName();
    void show();

    void on_http_query_real_name(const hall_reply::web_reply& reply);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_real_name_again(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The first character and one "*" per further UTF-8 character.
    static std::string mask_name(const std::string& name);
    // Characters 4 up to the last two as "*" when 7 or more, else unchanged.
    static std::string mask_number(const std::string& number);
    // Channels whose builds show the confirm button instead of "again".
    static bool confirm_channel(int channel_id);

    engine::ui::ImageView* get_partner_panel() const { return partner_; }
    engine::ui::ImageView* get_details_panel() const { return details_; }
    engine::ui::Text* get_name() const { return name_; }
    engine::ui::Text* get_number() const { return number_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_again() const { return again_; }

private:
    engine::ui::ImageView* partner_ = nullptr;
    engine::ui::ImageView* details_ = nullptr;
    engine::ui::Text* name_ = nullptr;
    engine::ui::Text* number_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* again_ = nullptr;
    web_call query_call_{this};
};
