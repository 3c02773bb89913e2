// UIWelfareCenter: the welfare centre (947 x 512), the hall's reward and
// offer features as large entry buttons on three tabs: free gold (luck
// wheel, official-account award, month token, growth fund, tasks,
// invitations), discount benefits (cornucopia, flash sale, first-purchase
// pack, piggy bank, fortune draw) and hot games (recommended games of the
// common package's hot-games file, filtered by rule scripts). A tap posts
// the entry's task command; the lobby opens the feature.
//
// One popup per main layer, then only hidden and shown again. Tabs 1 and 2
// are rebuilt from the shared state when the popup is shown or fetched and
// when the own data changes while it is open; tab 3 is built once. The
// first tab follows the player's gold and bank gold; an empty tab passes
// the selection on to the next, at most twice, so that a centre without
// entries shows no tab rather than searching for one without end.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "ui/kit/UIPopups.h"

class UIWelfareCenterBtn;
class UIWelfareCenterPanel;

class UIWelfareCenter : public UIPopups {
public:
    static constexpr float kWidth = 947;
    static constexpr float kHeight = 512;
    static constexpr int kTabs = 3;
    static constexpr float kTabX = -355;
    static constexpr float kTabTopY = 125;
    static constexpr float kTabStep = 72;
    // A selection passes over at most this many empty tabs.
    static constexpr int kMaxPasses = 2;

    UIWelfareCenter();
    ~UIWelfareCenter() override;

    // The popup (made hidden when missing) with tabs 1 and 2, the tab
    // buttons and the red dots refreshed; null without a main layer.
    static UIWelfareCenter* Instance();
    static void ShowWelfareCenter();
    // True when any welfare entry shows its red dot (false without a main
    // layer).
    static bool get_red_point_status();

    bool init() override;
    std::string getDescription() const override { return "UIWelfareCenter"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    void on_btn_popups_close(engine::Ref* sender, engine::ui::Widget::TouchEventType type) override;

    void show();
    void select_panel(int tab);
    void select_panel(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void reload_btn_layout();
    void reload_tip();
    bool red_point_status() const;
    // The first tab by gold and bank gold.
    static int first_tab();

    void on_update_self_data(engine::Ref* object);
    void on_close_message(engine::Ref* object);

    bool is_open() const { return open_; }
    int get_selected_tab() const { return selected_; }
    UIWelfareCenterPanel* get_panel(int tab) const { return panels_[tab - 1]; }
    UIWelfareCenterBtn* get_tab_button(int tab) const { return buttons_[tab - 1]; }

private:
    void reload_tabs();
    void select_panel_after(int tab, int passes);
    void close();

    UIWelfareCenterBtn* buttons_[kTabs] = {nullptr, nullptr, nullptr};
    UIWelfareCenterPanel* panels_[kTabs] = {nullptr, nullptr, nullptr};
    bool open_ = false;
    int selected_ = 0;
    bus_listening listening_{this};
};
