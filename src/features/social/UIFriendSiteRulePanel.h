// UIFriendSiteRulePanel: the right-hand panel of the friend-room creation
// popup. It offers the chosen game's two lowest variants and the chosen
// variant's four lowest options, shows the variant's description, tests the
// option's price against what the player holds (offering the shop when
// short) and sends the creation request (auxiliary request 101, game x 100
// + variant kind x 10 + option id). A created room is entered through
// "enter_friendsite:game|room|number".
//
// Variant kinds and option ids are single digits in the packed value; one
// outside 0 to 9 would name another variant, option or game, so it is not
// offered. OK sends nothing unless a game is chosen and its chosen variant
// and option exist.
//
// Thread safety: main thread only; answers come from the auxiliary client's
// periodic update.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/struct_config_records.h"
#include "engine/ui/image_view.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "net/class_auxi_callback.h"

class UIButtonEx;

class UIFriendSiteRulePanel : public engine::ui::Layout, public class_auxi_callback {
public:
    static constexpr float kWidth = 734;
    static constexpr float kHeight = 518;
    static constexpr int kVariantButtons = 2;
    static constexpr int kOptionButtons = 4;
    static constexpr int kKindCreate = 101;
    static constexpr int kLowestDigit = 0;
    static constexpr int kHighestDigit = 9;
    static constexpr float kLabelSize = 24;
    static constexpr int kPropGold = 1;
    static constexpr int kPropIngot = 2;

    UIFriendSiteRulePanel() = default;
    ~UIFriendSiteRulePanel() override = default;

    static UIFriendSiteRulePanel* create();
    bool init() override;
    std::string getDescription() const override { return "UIFriendSiteRulePanel"; }

    // Keeps the entry; no variant or option is chosen.
    void setFriendSiteData(const struct_friendsite& site);
    struct_friendsite getFriendSiteData() const { return site_; }
    // Puts the entry's variants on their buttons and chooses the first.
    void layout();

    void on_btn_type(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_count(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_ok(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_btn_shop_ok(int prop, void* data);
    void on_btn_shop_cancel(int prop, void* data);

    // class_auxi_callback
    void on_auxi_result(int kind, int code, std::string text) override;

    // The name of what a price is paid in.
    static std::string prop_name(int prop);
    // What the player holds of a prop, whole.
    static int64_t held(int prop);

    UIButtonEx* get_variant(int i) const { return variants_[i]; }
    engine::ui::ImageView* get_variant_mark(int i) const { return variant_marks_[i]; }
    engine::ui::Text* get_variant_label(int i) const { return variant_labels_[i]; }
    UIButtonEx* get_option(int i) const { return options_[i]; }
    engine::ui::ImageView* get_option_mark(int i) const { return option_marks_[i]; }
    engine::ui::Text* get_option_label(int i) const { return option_labels_[i]; }
    engine::ui::Text* get_desc() const { return desc_; }
    UIButtonEx* get_ok() const { return ok_; }
    int get_kind() const { return kind_; }
    int get_option_id() const { return option_; }
    bool has_game() const { return has_game_; }

private:
    void choose_variant(UIButtonEx* button);
    void choose_option(UIButtonEx* button);
    void tick(engine::ui::ImageView* mark, bool ticked);

    std::array<UIButtonEx*, kVariantButtons> variants_{};
    std::array<engine::ui::ImageView*, kVariantButtons> variant_marks_{};
    std::array<engine::ui::Text*, kVariantButtons> variant_labels_{};
    std::array<UIButtonEx*, kOptionButtons> options_{};
    std::array<engine::ui::ImageView*, kOptionButtons> option_marks_{};
    std::array<engine::ui::Text*, kOptionButtons> option_labels_{};
    engine::ui::Text* desc_ = nullptr;
    UIButtonEx* ok_ = nullptr;
    struct_friendsite site_;
    bool has_game_ = false;
    int kind_ = 0;
    int option_ = 0;
};
