// UILottery: the lottery-ticket page. It shows the player's ticket count
// (prop 1002), a banner that leads to the prize exchange, and one entry per
// way of earning tickets that the installation offers (tasks, the month
// token, the daily luck wheel), each with a button that opens its feature
// through a task command ("MSG_DO_TASK", queued).
//
// Mode 0 is the page of the lobby, the exchange centre and the user page;
// mode 1 is opened by the prop exchange when tickets are short: it shows
// the second hint on the banner, and the banner does not lead back to the
// exchange. Without any way of earning but with the exchange on, the page
// stays hidden and the exchange centre opens instead.
//
// The page lives in the lobby scene only; one instance per main layer. The
// entries are built once from the feature words of that moment.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"

class UIButtonEx;

// One entry of the page.
struct struct_lottery {
    int id = 0;
    int icon = 0;     // the entry picture's number
    std::string title;
    std::string text;
    std::string action;  // the task command of the entry's button
};

class UILotteryItem : public engine::ui::ImageView {
public:
    static UILotteryItem* create();
    bool init() override;
    std::string getDescription() const override { return "UILotteryItem"; }

    void set_data(const struct_lottery& data);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    const struct_lottery& get_data() const { return data_; }
    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::Text* get_title() const { return title_; }
    engine::ui::Text* get_text() const { return text_; }
    UIButtonEx* get_ok() const { return ok_; }

private:
    struct_lottery data_;
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    engine::ui::Text* text_ = nullptr;
    UIButtonEx* ok_ = nullptr;
};

class UILottery : public UIPopups {
public:
    static constexpr int kLobbySceneId = 3;
    static constexpr int kTicketPropId = 1002;
    static constexpr float kWidth = 876;
    static constexpr float kHeight = 580;
    static constexpr float kListWidth = 820;
    static constexpr float kListHeight = 290;
    static constexpr float kEntryPitch = 110;

    UILottery();
    ~UILottery() override;
    bool init() override;
    std::string getDescription() const override { return "UILottery"; }

    // Opens the page in a mode (0, or 1 from the prop exchange); nothing
    // outside the lobby.
    static void ShowLottery(int mode);
    // The live page under the current main layer, null when none (tests).
    static UILottery* current();
    void show(int mode);

    // The entries the feature words offer, in their fixed order.
    static std::vector<struct_lottery> offered_entries();

    void on_update_user_data(engine::Ref* object);
    void on_btn_banner(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_mode() const { return mode_; }
    UIButtonEx* get_banner() const { return banner_; }
    engine::ui::ImageView* get_hint() const { return hint_; }
    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UILotteryItem*>& get_items() const { return items_; }
    engine::ui::Text* get_count() const { return count_; }

private:
    UIButtonEx* banner_ = nullptr;
    engine::ui::ImageView* hint_ = nullptr;
    engine::ui::ScrollView* list_ = nullptr;
    std::vector<UILotteryItem*> items_;
    engine::ui::Text* count_ = nullptr;
    int mode_ = 0;
    bus_listening listening_{this};
};
