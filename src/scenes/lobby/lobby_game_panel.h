// UIGamePanel: lobby view 1, the game list. From left to right: a column of
// at most four feature buttons (the award centre first, then the first of
// oracle, money box, growth fund, month task, invite, luck wheel and month
// card that the feature bits allow), a page view of notice banners read from
// "4000.json" of the notice package (turning every 10 s), and a horizontally
// scrolling grid of game-group icons (UIGameItem), the first one large.
//
// A tap on a game icon brings a single-variant group up to date first (with
// the progress on the icon) or posts "game:%d" with the group id. The last
// tapped group is the pending one, shared by all icons: only it is entered
// when its download ends.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include <json/value.h>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "scenes/lobby/lobby_icon_cell.h"
#include "scenes/lobby/lobby_panels.h"
#include "ui/kit/UIButtonEx.h"

// A game-group icon of the list: posts "game:%d" with the group id and
// reports the tap as "BtnGameItem_%d".
class UIGameItem : public UIIconCell {
public:
    UIGameItem();
    static UIGameItem* create();
    std::string getDescription() const override { return "UIGameItem"; }
    virtual bool initGameItem(int group, int index) { return init_icon(group, index); }
    int get_group() const { return get_id(); }
};

class UIGamePanel : public lobby_view_panel {
public:
    static constexpr float kHeight = 386;
    static constexpr float kFirstWidth = 244;
    static constexpr float kItemWidth = 216;
    static constexpr int kFlipSeconds = 10;

    UIGamePanel();
    ~UIGamePanel() override;
    static UIGamePanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIGamePanel"; }
    void enter() override;
    void leave() override;
    void setTouchEnabled(bool on) override;

    // Horizontal position of the game grid's content.
    void set_scroll_x(float x);
    float get_scroll_x() const;

    void on_update(float dt);
    void on_page_changed(engine::Ref* sender, engine::ui::PageView::EventType type);
    void on_btn_notice(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_feature(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_user_data(engine::Ref* object);
    void on_update_tip_monthtoken(engine::Ref* object);
    void on_update_tip_growthfund(engine::Ref* object);
    void on_update_tip_moneybox(engine::Ref* object);
    void on_update_tip_welfarecenter(engine::Ref* object);
    // Whether this panel queued the piggy-bank or the month-token popup
    // (each at most once per panel).
    bool is_moneybox_auto_opened() const { return moneybox_auto_opened_; }
    bool is_monthtoken_auto_opened() const { return monthtoken_auto_opened_; }

    // The feature buttons in creation order: award centre, invite, luck
    // wheel, month task, growth fund, oracle, money box, month card.
    enum feature { kAward, kInvite, kLuckWheel, kMonthTask, kGrowthFund, kOracle, kMoneyBox, kMonthCard, kFeatures };
    UIButtonEx* feature_button(feature f) const { return features_[f]; }
    const std::vector<UIButtonEx*>& get_column() const { return column_; }
    const std::vector<UIButtonEx*>& get_notices() const { return notices_; }
    const std::vector<UIGameItem*>& get_items() const { return items_; }
    engine::ui::ScrollView* get_scroll() const { return scroll_; }
    engine::ui::PageView* get_pages() const { return pages_; }

    static int get_pending_group();
    static void set_pending_group(int group);
    static int64_t get_notice_flip_time();

private:
    void build_features();
    void build_notices();
    bool notice_passes(const Json::Value& element) const;

    UIButtonEx* features_[kFeatures] = {};
    std::vector<UIButtonEx*> column_;
    engine::ui::PageView* pages_ = nullptr;
    std::vector<UIButtonEx*> notices_;
    engine::ui::ScrollView* scroll_ = nullptr;
    std::vector<UIGameItem*> items_;
    bool moneybox_auto_opened_ = false;
    bool monthtoken_auto_opened_ = false;
    bus_listening listening_{this};
};
