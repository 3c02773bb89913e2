// UIControl: the base of popups that show several pages behind a column of
// tab buttons on the left of the back panel (user centre, prize exchange,
// treasure hunt). Each tab id binds one button to one page; exactly one page
// is current once a derived popup has switched to it. The current tab's
// button has the selected look and takes no touch.
//
// UIControlBtn: the tab button: a UIButtonEx with a selected background, a
// pair of label pictures and a looping selection animation.
//
// Thread safety: main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/ui/image_view.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIPopupItem.h"
#include "ui/kit/UIPopups.h"

class UIControl : public UIPopups {
public:
    static constexpr float kWidth = 895;
    static constexpr float kHeight = 538;
    static constexpr float kPageLeft = 170;
    static constexpr float kTabLeft = 100;
    static constexpr float kTabTop = 105;
    static constexpr float kTabSpacing = 80;
    static constexpr int kTabZOrder = 10;
    static constexpr int kPageZOrder = 1;

    UIControl() = default;
    ~UIControl() override = default;

    bool init() override;
    std::string getDescription() const override { return "UIControl"; }
    std::string page_name() override { return getDescription(); }
    // id = the current tab (-1 before the first switch), text "".
    bool page_context(int& id, std::string& text) override;
    void on_enter_start() override;
    void on_leave_finish() override;

    // A plain tab button from two pictures (normal, disabled), bound like
    // BindBtnToPanel. Nothing happens when id is bound already.
    void InsertItem(int id, std::string normal, std::string disabled, UIPopupItem* page);
    void BindBtnToPanel(int id, UIButtonEx* button, UIPopupItem* page);
    // Makes id the current tab; an unbound id changes nothing.
    virtual void SwitchItem(int id, int argument);
    virtual void on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    int GetCurrItem() const { return current_tab_; }

    const std::vector<UIButtonEx*>& get_buttons() const { return buttons_; }
    UIPopupItem* get_page(int id) const;

private:
    std::vector<UIButtonEx*> buttons_;
    std::map<int, UIPopupItem*> pages_;
    UIButtonEx* current_button_ = nullptr;
    int current_tab_ = -1;
};

class UIControlBtn : public UIButtonEx {
public:
    UIControlBtn();
    ~UIControlBtn() override;
    static UIControlBtn* create();
    bool init() override;
    using UIButtonEx::init;
    std::string getDescription() const override { return "UIControlBtn"; }

    void set_loadtextures_imageview(std::string normal, std::string selected);
    // Bright: the normal look; not bright: the selected look with its
    // animation.
    void setBright(bool bright) override;

    engine::Armature* get_animation() const { return animation_; }
    engine::ui::ImageView* get_normal_label() const { return normal_label_; }
    engine::ui::ImageView* get_selected_label() const { return selected_label_; }

private:
    engine::Armature* animation_ = nullptr;
    engine::ui::ImageView* normal_label_ = nullptr;
    engine::ui::ImageView* selected_label_ = nullptr;
    bool registered_ = false;
};
