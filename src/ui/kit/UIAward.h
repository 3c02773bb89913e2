// UIAward: the reward popup. It shows a title animation with "恭喜获得", a
// centred row of reward items (icon, count, name), optionally a hint line
// and an action button that posts a task command. It is fed a prepared
// record, a reply's reward object or a group-prop change list; it keeps
// only the props and timed rights meant to be shown, asks the shared web
// data to reload the exchange items once when an exchange prop (1200..1500)
// arrived, and tells the caller whether anything was shown.
//
// Reward objects come from the network: members of the wrong type read as
// missing, and array elements that are not objects are skipped.
//
// One popup per scene, built on first use on the current main layer; items
// are created on demand and reused from show to show.
//
// Thread safety: main thread only.
#pragma once

#include <json/value.h>

#include <functional>
#include <string>
#include <vector>

#include "core/struct_award_data.h"
#include "engine/armature.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "ui/kit/UIPopups.h"
#include "ui/kit/row_pool.h"

class UIButtonEx;

// One reward item: the item plate with an icon, a count and a name.
class UIAwardProp : public engine::ui::ImageView {
public:
    UIAwardProp() = default;
    ~UIAwardProp() override = default;
    bool init() override;
    using engine::ui::ImageView::init;
    std::string getDescription() const override { return "UIAwardProp"; }

    // A prop or user value with its count.
    void set_prop_data(int id, int count);
    // A timed right with its duration in seconds (shown in whole days).
    void set_status_data(int id, int seconds);

    engine::ui::ImageView* get_icon() const { return icon_; }
    engine::ui::TextBMFont* get_count() const { return count_; }
    engine::ui::Text* get_name() const { return name_; }

private:
    engine::ui::ImageView* icon_ = nullptr;
    engine::ui::TextBMFont* count_ = nullptr;
    engine::ui::Text* name_ = nullptr;
};

class UIAward : public UIPopups {
public:
    static constexpr float kButtonY = -210;
    static constexpr float kButtonX = 150;
    static constexpr float kHintY = -280;
    static constexpr float kTitleSpeed = 0.7f;
    static constexpr int kExchangeFirst = 1200;
    static constexpr int kExchangeLast = 1500;
    static constexpr int kContestProp = 1063;
    static constexpr int kLotteryProp = 1041;

    UIAward();
    ~UIAward() override;

    // Gets or creates the popup, raises it and shows the record when it has
    // at least one prop or timed right; true when it was shown.
    static bool ShowAward(struct_award_data record);
    // The same from a reply's reward object ("prop_award", "status_award",
    // texts); true when something was shown.
    static bool ShowAward(Json::Value reward);
    // The same from a group-prop change list; true when something was shown.
    static bool ShowNewAward(Json::Value changes);
    // The get-or-create step alone; null without a main layer.
    static UIAward* Instance();
    // Asks for the exchange catalogue again when a reward holds an exchange
    // ticket; the web-data service installs it when the library loads.
    static void set_exchange_refresh(std::function<void()> refresh);

    bool init() override;
    void setVisible(bool visible) override;
    std::string getDescription() const override { return "UIAward"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& id, std::string& text) override;
    bool on_key_back_clicked() override;

    void set_award_data(struct_award_data record) { record_ = std::move(record); }
    const struct_award_data& get_award_data() const { return record_; }

    bool fill_from_reward(const Json::Value& reward);
    bool fill_from_changes(const Json::Value& changes);

    void on_btn_true(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_do(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_bg(engine::Ref*, engine::ui::Widget::TouchEventType) {}
    void on_armature_end(engine::Armature* armature, engine::MovementEventType type, const std::string& name);

    // The spacing of a row of n items, and the first item's x.
    static int item_spacing(int n);
    static int first_item_x(int n);

    engine::ui::ImageView* get_items_container() const { return container_; }
    // The items made: those of the current show in row order, then the kept ones.
    std::vector<UIAwardProp*> get_items() const {
        std::vector<UIAwardProp*> all = items_.rows();
        all.insert(all.end(), items_.spares().begin(), items_.spares().end());
        return all;
    }
    engine::Armature* get_title_animation() const { return title_animation_; }
    engine::ui::TextBMFont* get_title_label() const { return title_label_; }
    UIButtonEx* get_ok() const { return ok_; }
    UIButtonEx* get_action_button() const { return do_; }
    engine::ui::TextBMFont* get_action_label() const { return do_label_; }
    engine::ui::Text* get_hint_label() const { return hint_; }
    const std::string& get_action() const { return action_; }

private:
    void close_and_report();

    engine::ui::ImageView* container_ = nullptr;
    engine::Armature* title_animation_ = nullptr;
    engine::ui::TextBMFont* title_label_ = nullptr;
    row_pool<UIAwardProp> items_;
    UIButtonEx* ok_ = nullptr;
    UIButtonEx* do_ = nullptr;
    engine::ui::TextBMFont* do_label_ = nullptr;
    engine::ui::Text* hint_ = nullptr;
    std::string action_;
    struct_award_data record_;
    bool armature_registered_ = false;
};
