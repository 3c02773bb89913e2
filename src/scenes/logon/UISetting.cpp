/*
 * Shows two settings popups, a full one for the lobby and a smaller one for the login screen, and
 * routes their buttons to other pages. Each opening copies the shared settings into a member and
 * sets the switches from it; each switch tap changes one field and writes the whole copy back. The
 * lobby popup also measures and empties the cache folder, shows the user's picture and nickname,
 * and leads testers to extra panels. Building happens once in init, while values that can change
 * are refreshed in show, so a popup has to be opened through its static Show method.
 */
#include "scenes/logon/UISetting.h"

#include <cstdio>
#include <vector>

#include "core/class_tools.h"
#include "core/tester_build.h"
#include "engine/director.h"
#include "features/tester/UIBeta.h"
#include "features/tester/UIBetaOperation.h"
#include "scenes/logon/UIAccountDestroy.h"
#include "scenes/logon/UIPrivacyPages.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

namespace {
// One slot for each popup class, used by Instance and emptied by the destructor of the object that
// holds it.
UISetting* g_setting = nullptr;
UILogonSetting* g_logon_setting = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kLabelSize = 28;
constexpr float kVersionSize = 20;
constexpr float kNicknameSize = 24;
constexpr int kAvatarSide = 100;
constexpr uint64_t kMegabyte = 1048576;
constexpr uint64_t kKilobyte = 1024;
constexpr const char kSwitchOn[] = "common/setting/btn_on.png";
constexpr const char kSwitchOff[] = "common/setting/btn_off.png";

// The tag holds the state of the switch and the picture only displays it. Both are changed here
// together, so flip_switch can rely on the tag.
void set_switch(UIButtonEx* button, bool on) {
    button->setTag(on ? 1 : 0);
    button->loadTextureNormal(popup_kit::common_file(on ? kSwitchOn : kSwitchOff));
}

// Flips a switch; true when it is on afterwards.
bool flip_switch(UIButtonEx* button) {
    // The new state is the opposite of the stored tag: tag 0 turns on, any other tag turns off.
    const bool on = button->getTag() == 0;
    set_switch(button, on);
    return on;
}

engine::ui::Text* add_left_label(engine::Node* parent, const char* text, float size, const engine::Vec2& position) {
    engine::ui::Text* label = popup_kit::add_label(parent, text, size, position);
    // The anchor sits at the left edge, so the x of the position is where the text begins whatever
    // its length.
    if (label != nullptr) label->setAnchorPoint(engine::Vec2(0, 0.5f));
    return label;
}

engine::ui::Text* add_version(engine::Node* parent, const engine::Vec2& position) {
    engine::ui::Text* label = popup_kit::add_label(parent, UISetting::version_text(), kVersionSize, position);
    // The anchor sits at the right edge, so a longer version text grows to the left and stays
    // inside the popup's right border. The text is set once, when the label is built.
    if (label != nullptr) label->setAnchorPoint(engine::Vec2(1, 0.5f));
    return label;
}

using logon_popup::open_page;

// Reads the right from the shared data at each call, so a change of rights takes effect on the
// next tap.
bool is_tester() { return get_share_global_data()->select_user_right(UISetting::kTesterRight); }
}  // namespace

// ---- the lobby's settings ------------------------------------------------------

UISetting::~UISetting() {
    // The slot is cleared only by the instance it points to; destroying another one leaves it
    // valid.
    if (g_setting == this) g_setting = nullptr;
}

// Builds the fixed parts with empty texts and switches drawn as off. The real states, the picture
// and the nickname are filled in by show.
bool UISetting::init() {
    if (!UIPopups::init()) return false;
    using popup_kit::add_button;
    using engine::Vec2;
    loadTexture(popup_kit::common_file("common/setting/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/setting/title.png", Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    avatar_ = UIUserFace::create();
    if (avatar_ == nullptr) return false;
    avatar_->setPosition(Vec2(-190, 95));
    addChild(avatar_);
    nickname_ = popup_kit::add_label(this, "", kNicknameSize, Vec2(-190, 19));
    account_ = add_button(this, "common/setting/btn_account.png", Vec2(-190, -32), true);
    add_left_label(this, "音  效", kLabelSize, Vec2(-5, 145));
    sound_ = add_button(this, kSwitchOff, Vec2(250, 145), false);
    add_left_label(this, "音  乐", kLabelSize, Vec2(-5, 70));
    music_ = add_button(this, kSwitchOff, Vec2(250, 70), false);
    engine::ui::Text* push_label = add_left_label(this, "定向推送", kLabelSize, Vec2(-5, -5));
    personality_ = add_button(this, kSwitchOff, Vec2(250, -5), false);
    help_ = add_button(this, "common/setting/btn_help.png", Vec2(130, -5), false);
    help_picture_ = popup_kit::add_picture(this, "common/setting/img_help.png", Vec2(194, 26));
    cache_label_ = add_left_label(this, "", kLabelSize, Vec2(-5, -80));
    cache_ = add_button(this, "common/setting/btn_cache.png", Vec2(250, -80), true);
    version_ = add_version(this, Vec2(345, -140));
    UIButtonEx* destroy = add_button(this, "common/setting/btn_destroy.png", Vec2(-260, -180), true);
    UIButtonEx* power = add_button(this, "common/setting/btn_privacy_power.png", Vec2(-85, -180), true);
    privacy_policy_ = add_button(this, "common/setting/btn_privacy_policy.png", Vec2(90, -180), true);
    user_agreement_ = add_button(this, "common/setting/btn_user_agreement.png", Vec2(260, -180), true);
    UIButtonEx* personal = add_button(this, "common/setting/btn_personal_info.png", Vec2(-193, -220), true);
    UIButtonEx* third = add_button(this, "common/setting/btn_thirdpart_info.png", Vec2(67, -220), true);
    hidden1_ = add_button(this, "common/kong.png", Vec2(-310, 210), false);
    hidden2_ = add_button(this, "common/kong.png", Vec2(0, 240), false);
    // The parts are checked in one pass before any of them is used, because the code below and
    // show dereference them without a check. A new part that is used later belongs in this list.
    const std::vector<void*> built = {nickname_, account_, sound_,  music_,   push_label,      personality_,
                                      help_,     help_picture_, cache_label_, cache_, version_, destroy,
                                      power,     privacy_policy_, user_agreement_, personal, third, hidden1_,
                                      hidden2_};
    for (void* part : built) {
        if (part == nullptr) return false;
    }
    // Raises the help picture above siblings with the default order, including those added after
    // it, so they do not cover it.
    help_picture_->setLocalZOrder(1);
    hidden1_->setName("hidden_button_1");
    hidden2_->setName("hidden_button_2");
    // The picture is stretched to a square of 120 or 100 units, so the touch area does not depend
    // on the size of the image.
    for (auto [button, size] : {std::pair<UIButtonEx*, float>{hidden1_, 120}, {hidden2_, 100}}) {
        button->setScale9Enabled(true);
        button->ignoreContentAdaptWithSize(false);
        button->setSize(engine::Size(size, size));
    }
    // A text takes no touches until this is set. Tapping the caption then toggles the same help
    // picture as the help button.
    push_label->setTouchEnabled(true);
    push_label->addTouchEventListener(this, &UISetting::on_btn_help);
    account_->addTouchEventListener(this, &UISetting::on_btn_account);
    sound_->addTouchEventListener(this, &UISetting::on_btn_sound);
    music_->addTouchEventListener(this, &UISetting::on_btn_music);
    personality_->addTouchEventListener(this, &UISetting::on_btn_personality);
    help_->addTouchEventListener(this, &UISetting::on_btn_help);
    cache_->addTouchEventListener(this, &UISetting::on_btn_cache);
    destroy->addTouchEventListener(this, &UISetting::on_btn_destroy);
    power->addTouchEventListener(this, &UISetting::on_btn_privacy_power);
    privacy_policy_->addTouchEventListener(this, &UISetting::on_btn_privacy_policy);
    user_agreement_->addTouchEventListener(this, &UISetting::on_btn_user_agreement);
    personal->addTouchEventListener(this, &UISetting::on_btn_personal_info);
    third->addTouchEventListener(this, &UISetting::on_btn_thirdpart_info);
    hidden1_->addTouchEventListener(this, &UISetting::on_btn_beta_operation1);
    hidden2_->addTouchEventListener(this, &UISetting::on_btn_beta_operation2);
    return true;
}

UISetting* UISetting::Instance() { return UIBaseView::single_instance(g_setting); }

// Shows the single instance. The order index is taken anew on each call, because the popup is
// reused after other popups may have been opened.
void UISetting::ShowSetting() {
    UISetting* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

// Turns a byte count into the cache caption with one decimal. 1572864 bytes give 1.5MB+ and 1536
// bytes give 1.5KB+.
std::string UISetting::cache_text(uint64_t bytes) {
    char text[64];
    // The comparison is strict, so exactly 1048576 bytes still fall into the kilobyte branch and
    // read 1024.0KB+.
    if (bytes > kMegabyte) {
        std::snprintf(text, sizeof text, "缓存(%.01fMB+)", static_cast<double>(bytes) / kMegabyte);
    } else if (bytes <= kKilobyte) {
        // Anything up to and including 1024 bytes is shown as zero, not as a fraction of a
        // kilobyte.
        return "缓存(0KB)";
    } else {
        std::snprintf(text, sizeof text, "缓存(%.01fKB+)", static_cast<double>(bytes) / kKilobyte);
    }
    return text;
}

// Adds up file sizes, but only until a file count or a byte limit is reached. The result is then a
// lower bound, which suits the plus sign in the caption.
uint64_t UISetting::measure_cache(const std::string& folder) {
    std::vector<std::string> files;
    class_tools::get_files(folder, files);
    uint64_t sum = 0;
    for (size_t i = 0; i < files.size() && i < kMaxMeasuredFiles; ++i) {
        sum += class_tools::get_file_size(files[i]);
        // The limit is tested after the addition, so the sum can pass it by up to the size of the
        // last file.
        if (sum > kMaxMeasuredBytes) break;
    }
    return sum;
}

// Serves both popups through add_version. Channel 3, version 105 and a local resource version 12
// give "CHL.3 APP.105 RES.12".
std::string UISetting::version_text() {
    class_global_data* global = get_share_global_data();
    char text[96];
    // The last number is the local version looked up for the resource id, not the id itself. Three
    // integers of at most 11 characters plus 14 fixed ones fit well within the buffer.
    std::snprintf(text, sizeof text, "CHL.%d APP.%d RES.%d", global->get_channel_id(), global->get_version(),
                  global->get_local_game_version(global->get_resource_id()));
    return text;
}

void UISetting::show() {
    setVisible(true);
    // Taps on the hidden buttons count within one opening only; a mistyped sequence is dropped by
    // opening the popup again.
    tap_code_.clear();
    // The copy must be taken before the switches are set from it. It is also what the switch
    // handlers write back, so fields without a switch return with the values read here.
    setting_ = get_share_global_data()->get_setting_data();
    // A switch knows only on and off, so every volume above 0 is shown as on.
    set_switch(sound_, setting_.effects_volume > 0);
    set_switch(music_, setting_.music_volume > 0);
    set_switch(personality_, setting_.personality != 0);
    help_picture_->setVisible(false);
    // The cache folder is measured during the call, on every opening, so the limits in
    // measure_cache also bound how many file sizes are read here.
    cache_label_->setText(cache_text(measure_cache(class_tools::get_cache_path())));
    const struct_global_user_data& self = get_share_global_data()->self_user_data;
    // The picture and the nickname are set on each opening and not in init, so changes to the
    // user's data appear the next time the popup is shown.
    avatar_->init(kAvatarSide, kAvatarSide, static_cast<int>(self.user_id), static_cast<int>(self.face_sex),
                  static_cast<int>(self.face_id), static_cast<int>(self.head_frame));
    nickname_->setText(class_tools::gbk2utf(self.nickname, true));
}

void UISetting::on_btn_sound(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Switching on sets the full volume. A stored 0.4 is shown as on, becomes 0 with the first tap
    // and 1 with the second.
    setting_.effects_volume = flip_switch(sound_) ? 1.0f : 0.0f;
    // The complete settings are written back at once; there is no separate save when the popup
    // closes.
    get_share_global_data()->set_setting_data(setting_);
}

void UISetting::on_btn_music(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setting_.music_volume = flip_switch(music_) ? 1.0f : 0.0f;
    get_share_global_data()->set_setting_data(setting_);
}

void UISetting::on_btn_personality(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Stored as the integers 1 and 0, unlike the two volumes, which are floating-point values.
    setting_.personality = flip_switch(personality_) ? 1 : 0;
    get_share_global_data()->set_setting_data(setting_);
}

void UISetting::on_btn_help(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The visibility of the picture is the only state here. Each opening starts with it hidden,
    // because show resets it.
    help_picture_->setVisible(!help_picture_->isVisible());
}

void UISetting::on_btn_cache(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string folder = class_tools::get_cache_path();
    // The folder is removed with its contents and then created again, in that order, so that code
    // writing to the cache later finds a directory there.
    class_tools::delete_directory(folder);
    class_tools::create_directory(folder);
    // The text is the one cache_text gives for 0 bytes, set directly instead of measuring the
    // folder again.
    cache_label_->setText("缓存(0KB)");
    UIHinting::ShowHinting("缓存已成功清理...", false);
}

void UISetting::on_btn_account(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // This only asks. The logout itself is in on_btn_messagebox_return, whose selector is handed
    // to the message box.
    UIMessageBox::ShowMessageBox("确认退出当前账号吗？", "提示", 1, "确定", "取消", this,
                                 messagebox_selector(&UISetting::on_btn_messagebox_return), nullptr, nullptr, 0,
                                 nullptr);
}

void UISetting::on_btn_messagebox_return(int, void*) { logon_popup::logout_to_launch(); }

void UISetting::on_btn_destroy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIAccountDestroy::ShowAccountDestroy();
}

void UISetting::on_btn_privacy_power(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UISetPrivacyPower::ShowPrivacyPower();
}

void UISetting::on_btn_privacy_policy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // For a user with the tester right this button opens the operation panel instead of the policy
    // page, and the settings are hidden to make room. This branch comes before the click sound, so
    // it plays none.
    if (is_tester()) {
        UIBetaOperation::ShowBetaOperation();
        setVisible(false);
        return;
    }
    popup_kit::play_click();
    open_page(get_share_global_data()->get_policy_address());
}

void UISetting::on_btn_user_agreement(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The same detour for testers as on the policy button, but to the other panel and after the
    // click sound.
    if (is_tester()) {
        UIBeta::ShowBeta();
        setVisible(false);
        return;
    }
    open_page(get_share_global_data()->get_server_address());
}

void UISetting::on_btn_personal_info(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIPersonalInfo::ShowPersonalInfo();
}

void UISetting::on_btn_thirdpart_info(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIThirdPart::ShowThirdPart();
}

void UISetting::on_btn_beta_operation1(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // Each hidden button adds its own digit, so the string records the order of the taps. No sound
    // is played for them.
    tap_code_ += "1";
    // The code is an entry for testers: it opens the panel only in beta
    // builds or for a user with the tester right.
    const bool allowed = tester_build::beta_build() || is_tester();
    // The whole sequence since the opening must equal the code, not just its end, so one extra tap
    // spoils it until show clears it. With an assumed code of "121", tapping first, second, first
    // opens the panel.
    if (allowed && tap_code_ == kTapCode) UIBetaOperation::ShowBetaOperation();
}

void UISetting::on_btn_beta_operation2(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // This button only records. The comparison is made in on_btn_beta_operation1, so a sequence
    // takes effect on a tap of the first button.
    tap_code_ += "2";
}

// ---- the login screen's settings -----------------------------------------------

UILogonSetting::~UILogonSetting() {
    if (g_logon_setting == this) g_logon_setting = nullptr;
}

// Builds the smaller layout from the same helpers and switch pictures as the lobby popup, without
// the account, cache and tester parts.
bool UILogonSetting::init() {
    if (!UIPopups::init()) return false;
    using popup_kit::add_button;
    using engine::Vec2;
    loadTexture(popup_kit::common_file("common/setting/back2.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/setting/title.png", Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    add_left_label(this, "音  效", kLabelSize, Vec2(-155, 75));
    sound_ = add_button(this, kSwitchOff, Vec2(80, 75), false);
    add_left_label(this, "音  乐", kLabelSize, Vec2(-155, -15));
    music_ = add_button(this, kSwitchOff, Vec2(80, -15), false);
    version_ = add_version(this, Vec2(305, -105));
    UIButtonEx* power = add_button(this, "common/setting/btn_privacy_power.png", Vec2(-230, -145), true);
    privacy_policy_ = add_button(this, "common/setting/btn_privacy_policy.png", Vec2(0, -145), true);
    user_agreement_ = add_button(this, "common/setting/btn_user_agreement.png", Vec2(225, -145), true);
    UIButtonEx* personal = add_button(this, "common/setting/btn_personal_info.png", Vec2(-163, -185), true);
    UIButtonEx* third = add_button(this, "common/setting/btn_thirdpart_info.png", Vec2(68, -185), true);
    // The check stands before the listeners because they are attached without testing, and show
    // relies on both switches.
    if (sound_ == nullptr || music_ == nullptr || version_ == nullptr || power == nullptr ||
        privacy_policy_ == nullptr || user_agreement_ == nullptr || personal == nullptr || third == nullptr) {
        return false;
    }
    sound_->addTouchEventListener(this, &UILogonSetting::on_btn_sound);
    music_->addTouchEventListener(this, &UILogonSetting::on_btn_music);
    power->addTouchEventListener(this, &UILogonSetting::on_btn_privacy_power);
    privacy_policy_->addTouchEventListener(this, &UILogonSetting::on_btn_privacy_policy);
    user_agreement_->addTouchEventListener(this, &UILogonSetting::on_btn_user_agreement);
    personal->addTouchEventListener(this, &UILogonSetting::on_btn_personal_info);
    third->addTouchEventListener(this, &UILogonSetting::on_btn_thirdpart_info);
    return true;
}

UILogonSetting* UILogonSetting::Instance() { return UIBaseView::single_instance(g_logon_setting); }

void UILogonSetting::ShowLogonSetting() {
    UILogonSetting* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

// Reads the settings again on every opening, so switches changed in the lobby popup are shown
// correctly here. Of the stored fields only the two volumes have a switch in this layout.
void UILogonSetting::show() {
    setVisible(true);
    setting_ = get_share_global_data()->get_setting_data();
    set_switch(sound_, setting_.effects_volume > 0);
    set_switch(music_, setting_.music_volume > 0);
}

void UILogonSetting::on_btn_sound(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setting_.effects_volume = flip_switch(sound_) ? 1.0f : 0.0f;
    // Writes back the whole copy taken in show, so the personality setting, which has no switch
    // here, keeps the value it had at the opening.
    get_share_global_data()->set_setting_data(setting_);
}

void UILogonSetting::on_btn_music(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // As in the lobby popup, the volume becomes either 1 or 0, and a value in between is not
    // restored by switching off and on.
    setting_.music_volume = flip_switch(music_) ? 1.0f : 0.0f;
    get_share_global_data()->set_setting_data(setting_);
}

void UILogonSetting::on_btn_privacy_power(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UISetPrivacyPower::ShowPrivacyPower();
}

void UILogonSetting::on_btn_privacy_policy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Opens the policy page for everyone; there is no tester branch on the login screen.
    open_page(get_share_global_data()->get_policy_address());
}

void UILogonSetting::on_btn_user_agreement(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The agreement page has its own address in the shared data, read at the tap like the policy
    // address.
    open_page(get_share_global_data()->get_server_address());
}

void UILogonSetting::on_btn_personal_info(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIPersonalInfo::ShowPersonalInfo();
}

void UILogonSetting::on_btn_thirdpart_info(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIThirdPart::ShowThirdPart();
}
