#include "features/user/UIUserCenter.h"

#include <cstdio>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/user/UIUserDress.h"
#include "features/user/UIUserInfo.h"
#include "features/user/UIUserProp.h"
#include "features/user/UIUserRight.h"
#include "ui/kit/popup_kit.h"

namespace {
UIUserCenter* g_instance = nullptr;

constexpr const char kTipMessage[] = "MSG_UPDATE_TIP_PACKAGE";
constexpr int kMarkerOn = 1;

struct tab_pictures {
    const char* normal;
    const char* selected;
};
// Indexed by the tab constants, so the order must stay profile, rights, props, dress.
const tab_pictures kTabs[] = {
    {"common/usercenter/btn_info_1.png", "common/usercenter/btn_info_2.png"},
    {"common/usercenter/btn_right_1.png", "common/usercenter/btn_right_2.png"},
    {"common/usercenter/btn_prop_1.png", "common/usercenter/btn_prop_2.png"},
    {"common/usercenter/btn_head_1.png", "common/usercenter/btn_head_2.png"},
};

// The pattern must hold a single %d, which takes the own user id: for user 1234 the props key is
// "qndata_show_prop_1234". A missing key reads as 0, which means no dot.
bool marker_on(const char* pattern) {
    char key[64];
    std::snprintf(key, sizeof key, pattern, static_cast<int>(get_share_global_data()->self_user_data.user_id));
    return get_share_global_data()->get_config_value(key, 0) == kMarkerOn;
}
}  // namespace

UIUserCenter::UIUserCenter() {
    g_instance = this;
    listening_.listen(kTipMessage, &UIUserCenter::on_update_tip_package);
}

UIUserCenter::~UIUserCenter() {
    if (g_instance == this) g_instance = nullptr;
}

UIUserCenter* UIUserCenter::create() {
    auto* centre = engine::createAutoreleased<UIUserCenter>();
    if (centre == nullptr) return nullptr;
    return centre;
}

bool UIUserCenter::init() {
    if (!UIControl::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/usercenter/back.png"));
    popup_kit::add_picture(this, "common/usercenter/title.png", engine::Vec2(0, kHeight * 0.5f - popup_kit::kTitleInset));
    for (int tab = kProfileTab; tab <= kDressTab; ++tab) {
        UIPopupItem* page = nullptr;
        if (tab == kProfileTab) {
            page = UIUserInfo::create();
        } else if (tab == kRightsTab) {
            page = UIUserRight::create();
        } else if (tab == kPropsTab) {
            page = UIUserProp::create();
        } else {
            page = UIUserDress::create();
        }
        UIControlBtn* button = UIControlBtn::create();
        if (page == nullptr || button == nullptr) return false;
        button->set_loadtextures_imageview(popup_kit::common_file(kTabs[tab].normal),
                                           popup_kit::common_file(kTabs[tab].selected));
        BindBtnToPanel(tab, button, page);
        if (tab == kPropsTab) {
            // Stored before read_markers runs, which skips a button that is still null.
            props_button_ = button;
            button->hide_tip();
            if (get_share_global_data()->have_module(kPropsDotModule)) read_markers(true, false);
        } else if (tab == kDressTab) {
            dress_button_ = button;
            read_markers(false, true);
        }
    }
    return true;
}

bool UIUserCenter::page_context(int& context, std::string& text) {
    context = GetCurrItem();
    text.clear();
    return true;
}

void UIUserCenter::read_markers(bool props, bool dress) {
    if (props && props_button_ != nullptr && marker_on("qndata_show_prop_%d")) props_button_->show_tip(false);
    if (dress && dress_button_ != nullptr && marker_on("qndata_show_dress_%d")) dress_button_->show_tip(false);
}

void UIUserCenter::on_update_tip_package(engine::Ref*) {
    // Both dots are cleared first because read_markers can only switch them on; without this a
    // marker that went back to 0 would leave its dot showing.
    if (props_button_ != nullptr) props_button_->hide_tip();
    if (dress_button_ != nullptr) dress_button_->hide_tip();
    read_markers(true, true);
}

UIUserCenter* UIUserCenter::Instance() { return UIBaseView::single_instance(g_instance); }

UIUserCenter* UIUserCenter::ShowUserCenter() {
    UIUserCenter* centre = Instance();
    if (centre == nullptr) return nullptr;
    // Taking the next z-index on every call also brings a centre that is already open to the
    // front.
    centre->setLocalZOrder(class_tools::get_index());
    centre->setVisible(true);
    return centre;
}
