// UIUserCenter: the user centre, a tabbed popup of four pages under fixed
// tab indices: 0 the profile (UIUserInfo), 1 the timed rights, 2 the props,
// 3 the head pictures and frames: UIUserInfo, UIUserRight, UIUserProp and
// UIUserDress.
//
// The props and dress tab buttons show a still red dot while the own
// markers "qndata_show_prop_%d" and "qndata_show_dress_%d" are exactly 1:
// read at creation (the props dot only with feature bit 256) and on every
// "MSG_UPDATE_TIP_PACKAGE" (both, without a bit test).
//
// One popup per main layer; every opener calls ShowUserCenter() and then
// Instance()->SwitchItem(tab, 0). The page tracker knows it as
// "UIUserCenter" with the current tab as context (-1 before any).
//
// Thread safety: main thread only.
#pragma once

#include <string>

#include "core/bus_listening.h"
#include "ui/kit/UIControl.h"

class UIUserCenter : public UIControl {
public:
    static constexpr float kWidth = 906;
    static constexpr float kHeight = 582;
    static constexpr int kProfileTab = 0;
    static constexpr int kRightsTab = 1;
    static constexpr int kPropsTab = 2;
    static constexpr int kDressTab = 3;
    static constexpr uint32_t kPropsDotModule = 256;

    UIUserCenter();
    ~UIUserCenter() override;
    static UIUserCenter* create();
    bool init() override;
    std::string getDescription() const override { return "UIUserCenter"; }
    std::string page_name() override { return getDescription(); }
    bool page_context(int& context, std::string& text) override;
    void on_enter_start() override { UIControl::on_enter_start(); }
    void on_leave_start() override { UIPopups::on_leave_start(); }

    // The centre, made (hidden) when missing; null without a main layer.
    static UIUserCenter* Instance();
    // Opens the centre (or brings the open one forward); returns it. Chooses
    // no tab.
    static UIUserCenter* ShowUserCenter();
    void show() { setVisible(true); }

    void on_update_tip_package(engine::Ref* message);

    UIControlBtn* get_props_button() const { return props_button_; }
    UIControlBtn* get_dress_button() const { return dress_button_; }

private:
    void read_markers(bool props, bool dress);

    UIControlBtn* props_button_ = nullptr;
    UIControlBtn* dress_button_ = nullptr;
    bus_listening listening_{this};
};
