// UIRulePanel: the right half of lobby view 2, a fixed mosaic of two, three
// or four variant tiles (UIRuleItem) of one game; any other number of
// variants leaves it empty. The panel swallows the touches inside its
// 455 x 360 area.
//
// A tap on a tile whose installed package is older than the newest
// downloads it on the tile (mask, radial progress, "正在下载..." or
// "正在排队...") and then posts "rule:" with game id x 1000 + variant id; an
// up-to-date tile posts it at once. A second tap on a downloading tile
// cancels the download silently. One pending variant id is shared by every
// tile of every panel: only the last tapped tile goes on by itself when its
// download ends, and leaving the view clears it.
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/bus_listening.h"
#include "engine/ui/image_view.h"
#include "engine/ui/text.h"
#include "scenes/lobby/lobby_download_overlay.h"
#include "scenes/lobby/lobby_panels.h"
#include "ui/kit/UIButtonEx.h"

class UIRuleItem : public UIButtonEx {
public:
    UIRuleItem();
    ~UIRuleItem() override;
    static UIRuleItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIRuleItem"; }
    // index counts from 0, count is the number of tiles. Always true.
    virtual bool initRuleItem(int variant_id, int game_id, int index, int count);

    void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void on_update_result(int code, void* data);
    void on_update_progress(int done, int total);
    void on_update_stop(engine::Ref* object);

    int get_variant() const { return variant_id_; }
    int get_game() const { return game_id_; }
    int get_download_id() const { return download_id_; }
    const std::string& get_armature_file() const { return armature_file_; }
    engine::Node* get_armature() const { return armature_; }
    engine::ui::ImageView* get_mask() const { return overlay_.mask; }
    UIProgressBar* get_progress() const { return overlay_.progress; }
    engine::ui::Text* get_status() const { return overlay_.status; }
    // The command that enters the variant: "rule:" + game id x 1000 + variant.
    std::string rule_command() const;

private:
    lobby_download_overlay overlay_;
    engine::Node* armature_ = nullptr;
    int variant_id_ = 0;
    int game_id_ = 0;
    std::string armature_file_;
    int download_id_ = 0;
    bus_listening listening_{this};
};

class UIRulePanel : public lobby_view_panel {
public:
    static constexpr float kWidth = 455;
    static constexpr float kHeight = 360;

    static UIRulePanel* create(int game_id);
    using engine::ui::Layout::init;
    virtual bool init(int game_id);
    std::string getDescription() const override { return "UIRulePanel"; }
    void enter() override;
    // Clears the pending variant: no tile goes on by itself after the view
    // is left, while running downloads go on.
    void leave() override;
    void setTouchEnabled(bool on) override;

    void on_btn_touch(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    int get_game() const { return game_id_; }
    const std::vector<UIRuleItem*>& get_items() const { return items_; }

    static int get_pending_variant();
    static void set_pending_variant(int variant);

private:
    int game_id_ = 0;
    std::vector<UIRuleItem*> items_;
};
