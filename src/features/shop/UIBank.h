// UIBank: the bank popup. The player moves gold between the pocket (user
// value 1, the gold games use) and the bank (user value 8): two tabs (take
// out, put in), four quick amounts that change the pending values on
// screen, and a confirm button that sends only the net change of the pocket
// (URL id 47). Opening it queries both balances and the deposit limit (URL
// id 12).
//
// One request at a time: confirm does nothing while a query or a move is
// outstanding, even when the busy overlay has been tapped away. After a move
// succeeds the queried values take the pending ones before the re-query, so
// a failed re-query can never send the same move twice.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/hall_reply.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/web_call.h"

class UIButtonEx;

class UIBank : public UIPopups {
public:
    static constexpr float kWidth = 600;
    static constexpr float kHeight = 494;
    static constexpr int kHelpZOrder = 10;
    static constexpr float kLimitFontSize = 22;
    static constexpr int kTakeOut = 1;
    static constexpr int kPutIn = -1;
    // The "{OPTYPE}" of a move: out of the bank, into it.
    static constexpr int kMoveOut = 1;
    static constexpr int kMoveIn = 0;
    static constexpr long long kQuickAmounts[4] = {10000, 100000, 1000000, 10000000};
    // Limits from this up show in units of ten thousand.
    static constexpr int kTenThousand = 10000;
    // The noble popup on the player's own level.
    static constexpr int kOwnNobleLevel = 0;

    UIBank() = default;
    ~UIBank() override;
    bool init() override;
    std::string getDescription() const override { return "UIBank"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;

    // The bank on the main layer, made hidden when missing; null without a
    // main layer or when it cannot be built.
    static UIBank* Instance();
    static void ShowBank();

    // Visible, on the take-out tab, both confirms dimmed, the gold labels
    // empty, and the balances queried.
    void show();

    void on_btn_tab_out(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_tab_in(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_quick_1(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_quick_2(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_quick_3(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_quick_4(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_help_bg(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_noble(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    void request_query_gold();
    void on_http_query_gold(const hall_reply::web_reply& reply);
    void request_access_gold(long long amount, int type);
    void on_http_access_gold(const hall_reply::web_reply& reply);
    void reload_data();
    void revise_gold(long long amount);

    // The deposit-limit label's text of a reply's limit (0 or below: none).
    static std::string limit_text(long long limit);

    int get_direction() const { return direction; }
    int get_deposit_limit() const { return deposit_limit; }
    long long get_query_gold() const { return query_gold; }
    long long get_query_bank_gold() const { return query_bank_gold; }
    long long get_shown_gold() const { return shown_gold; }
    long long get_shown_bank_gold() const { return shown_bank_gold; }
    bool is_busy() const { return call_.pending(); }
    engine::ui::TextBMFont* get_gold_label() const { return gold_label; }
    engine::ui::TextBMFont* get_bank_gold_label() const { return bank_gold_label; }
    engine::ui::Text* get_limit_label() const { return limit_label; }
    UIButtonEx* get_noble_button() const { return noble_button; }
    UIButtonEx* get_tab_in() const { return tab_in; }
    UIButtonEx* get_tab_out() const { return tab_out; }
    UIButtonEx* get_quick(int index) const { return quick[index]; }
    UIButtonEx* get_ok_in() const { return ok_in; }
    UIButtonEx* get_ok_out() const { return ok_out; }
    UIButtonEx* get_help_button() const { return help_button; }
    UIButtonEx* get_help() const { return help; }
    engine::ui::ImageView* get_help_picture() const { return help_picture; }

private:
    void select_tab(int new_direction);
    void set_confirms_active(bool active);
    void quick_tap(engine::ui::Widget::TouchEventType type, int index);

    engine::ui::TextBMFont* gold_label = nullptr;
    engine::ui::TextBMFont* bank_gold_label = nullptr;
    engine::ui::Text* limit_label = nullptr;
    UIButtonEx* noble_button = nullptr;
    UIButtonEx* tab_in = nullptr;
    UIButtonEx* tab_out = nullptr;
    UIButtonEx* quick[4] = {nullptr, nullptr, nullptr, nullptr};
    UIButtonEx* ok_in = nullptr;
    UIButtonEx* ok_out = nullptr;
    UIButtonEx* help_button = nullptr;
    UIButtonEx* help = nullptr;
    engine::ui::ImageView* help_picture = nullptr;
    int direction = kTakeOut;
    int deposit_limit = -1;
    long long query_gold = 0;
    long long query_bank_gold = 0;
    long long shown_gold = 0;
    long long shown_bank_gold = 0;
    // The query or the move outstanding (one at a time).
    web_call call_{this};
};
