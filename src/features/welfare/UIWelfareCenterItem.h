// The welfare centre's buttons: UIWelfareCenterItem, one entry of a tab (a
// large picture button with a hint badge, a label picture, a grey overlay
// for "done for now" and the task command its tap posts), and
// UIWelfareCenterBtn, one of the three tab buttons.
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/ui/image_view.h"
#include "ui/kit/UIButtonEx.h"

class UIWelfareCenterItem : public UIButtonEx {
public:
    static UIWelfareCenterItem* create();
    bool init() override;
    std::string getDescription() const override { return "UIWelfareCenterItem"; }

    // Posts the command on a touch end (and closes the centre for a command
    // that holds "switch").
    void on_btn_do(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // The entry's background by its type 1 to 11; another type loads nothing.
    void set_bg_pic_by_type(int type);
    // Hint badge 1 hot, 2 worth, 3 can get; label pictures 1 to 10.
    void set_hint_pic(int hint);
    void set_label_pic(int label);
    void set_bg_pic(const std::string& path) { loadTextureNormal(path); }
    void set_hint_path(const std::string& path) { hint_->loadTexture(path); }
    void set_label_path(const std::string& path) { label_->loadTexture(path); }
    void show_hint(bool shown) { hint_->setVisible(shown); }
    void show_grey(bool shown) { grey_->setVisible(shown); }

    void set_type(int type) { type_ = type; }
    int get_type() const { return type_; }
    void set_status(int status) { status_ = status; }
    int get_status() const { return status_; }
    void set_tip(bool tip) { tip_ = tip; }
    bool get_tip() const { return tip_; }
    void set_common(std::string common) { common_ = std::move(common); }
    const std::string& get_common() const { return common_; }
    void set_shown(bool shown) { shown_ = shown; }
    bool is_shown() const { return shown_; }

    // The paths last loaded, for the owner's tests ("" when none).
    const std::string& get_bg_path() const { return bg_path_; }
    const std::string& get_hint_path() const { return hint_path_; }
    const std::string& get_label_path() const { return label_path_; }
    engine::ui::ImageView* get_hint() const { return hint_; }
    engine::ui::ImageView* get_grey() const { return grey_; }
    engine::ui::ImageView* get_label() const { return label_; }

    // Where a new entry stands.
    static constexpr float kY = 215;

private:
    engine::ui::ImageView* hint_ = nullptr;
    engine::ui::ImageView* grey_ = nullptr;
    engine::ui::ImageView* label_ = nullptr;
    std::string common_;
    std::string bg_path_;
    std::string hint_path_;
    std::string label_path_;
    int type_ = 0;
    int status_ = 0;
    bool shown_ = false;
    bool tip_ = false;

    friend class UIWelfareCenterPanel;
};

class UIWelfareCenterBtn : public UIButtonEx {
public:
    static UIWelfareCenterBtn* create();
    bool init() override;
    std::string getDescription() const override { return "UIWelfareCenterBtn"; }

    // The label pictures of the selected and the unselected look.
    void set_labels(const std::string& selected, const std::string& unselected);
    void select_btn();
    void unselect_btn();
    bool is_selected() const { return selected_->isVisible(); }

private:
    engine::ui::ImageView* selected_ = nullptr;
    engine::ui::ImageView* unselected_ = nullptr;
};
