// UIFriendSiteCreatePanel: the friend-room creation popup. On the left the
// games that allow friend rooms (UIFriendSiteRuleItem, built once from the
// list held when the popup is built); on the right the rule panel of the
// chosen game (UIFriendSiteRulePanel), which creates and enters the room.
//
// Opening with a game id chooses that game's button (the first button for
// 0); an id no entry has keeps the current choice. Closing only hides the
// popup. One popup per main layer.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/scroll_view.h"
#include "ui/kit/UIPopups.h"

class UIFriendSiteRuleItem;
class UIFriendSiteRulePanel;

class UIFriendSiteCreatePanel : public UIPopups {
public:
    static constexpr float kWidth = 904;
    static constexpr float kHeight = 580;
    static constexpr float kListWidth = 176;
    static constexpr float kListHeight = 498;
    static constexpr float kRowHeight = 80;
    static constexpr float kRowTopInset = 40;
    // Buttons with a tag above this one let the list jump to its bottom.
    static constexpr int kLastTopTag = 5;

    UIFriendSiteCreatePanel() = default;
    ~UIFriendSiteCreatePanel() override;

    static void ShowFriendSiteCreatePanel(int game);
    static UIFriendSiteCreatePanel* create();
    // The popup under the main layer, or null when there is none.
    static UIFriendSiteCreatePanel* Instance();

    bool init() override;
    std::string getDescription() const override { return "UIFriendSiteCreatePanel"; }
    std::string page_name() override { return getDescription(); }

    void show(int game);
    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    engine::ui::ScrollView* get_list() const { return list_; }
    const std::vector<UIFriendSiteRuleItem*>& get_items() const { return items_; }
    UIFriendSiteRuleItem* get_current() const { return current_; }
    UIFriendSiteRulePanel* get_rule() const { return rule_; }
    int get_game() const { return game_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
    std::vector<UIFriendSiteRuleItem*> items_;
    UIFriendSiteRuleItem* current_ = nullptr;
    UIFriendSiteRulePanel* rule_ = nullptr;
    int game_ = 0;
};
