// The login screen: construction, layout, tick, keys, tester taps and the
// small side buttons.
#include "scenes/logon/layer_logon.h"

#include <algorithm>
#include <cstdio>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/director.h"
#include "features/tester/UIBeta.h"
#include "net/class_game_room.h"
#include "scenes/logon/UIAccountList.h"
#include "scenes/logon/UIAgreement.h"
#include "scenes/logon/UISetting.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIArmature.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

using feature_bits::kAuthChannel;

namespace {

class_global_data* g() {
    return get_share_global_data();
}

// A file of the common resource package.
std::string common_file(const std::string& name) {
    return g()->get_common_file(g()->get_resource_id(), name);
}

// A file of the app's own resource package.
std::string app_file(const std::string& name) {
    // An app's package id is 7000 plus its app id, so app 12 reads its files from package 7012,
    // while common_file uses the shared resource id.
    return g()->get_common_file(7000 + g()->get_app_id(), name);
}

// The texture is loaded only into a view that was really created; a failed create comes back to
// the caller as null.
engine::ui::ImageView* make_image(const std::string& path) {
    engine::ui::ImageView* image = engine::ui::ImageView::create();
    if (image != nullptr) {
        image->loadTexture(path);
    }
    return image;
}

// Only the first of the three picture paths is given. zoom switches the pressed action: the side
// and login buttons pass true, the logos, the check box and the two links pass false.
UIButtonEx* make_button(const std::string& path, bool zoom) {
    UIButtonEx* button = UIButtonEx::create();
    if (button != nullptr) {
        button->loadTextures(path, "", "");
        button->setPressedActionEnabled(zoom);
    }
    return button;
}

// Held outside the class instance, so the host can be set before a login layer exists and stays
// set when the layer is destroyed and built again.
std::string g_channel_log_host;

}  // namespace

// Registration happens in the constructor and removal in the destructor, so the pair also balances
// when init returns false. Without the removal the room client would keep a pointer to a destroyed
// layer.
layer_logon::layer_logon() {
    get_share_game_room()->insert_listener(this);
}

layer_logon::~layer_logon() {
    get_share_game_room()->delete_listener(this);
}

layer_logon* layer_logon::create() {
    return engine::createAutoreleased<layer_logon>();
}

void layer_logon::set_channel_log_host(std::string host) {
    g_channel_log_host = std::move(host);
}

const std::string& layer_logon::get_channel_log_host() {
    return g_channel_log_host;
}

// Builds the whole widget tree first and starts the login last, because the start step can run
// action_init directly from here and the login flow works on these widgets. Children added later
// are drawn over earlier ones, so the background has to go in first.
bool layer_logon::init() {
    if (!engine::ui::Layout::init()) {
        return false;
    }
    class_global_data* global = g();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    setSize(size);
    const bool area1 = global->get_area_id() == 1;
    const int channel = global->get_channel_id();

    // 1. Background, scaled to cover the screen when it has a size.
    back_ = make_image(app_file("back0.jpg"));
    back_->setPosition(engine::Vec2(w / 2, h / 2));
    const engine::Size back_size = back_->getContentSize();
    // The larger of the two ratios covers both directions. A 1136x640 picture on a 1280x720 screen
    // gives 1.127 and 1.125; 1.127 fills the width and makes the height about 721. A picture
    // without a size is left unscaled, since the ratios would divide by zero.
    if (back_size.width > 0 && back_size.height > 0) {
        back_->setScale(std::max(w / back_size.width, h / back_size.height));
    }
    addChild(back_);

    // 2. Logo animation, when the app ships one.
    const std::string ani = app_file("logon_ani.json");
    if (class_tools::file_exist(ani)) {
        logo_armature_ = UIArmature::create();
        if (logo_armature_ != nullptr) {
            logo_armature_->init(ani);
            logo_armature_->setPosition(engine::Vec2(w / 2, h / 2));
            addChild(logo_armature_);
            logo_armature_->play("logon_ani", 0, true);
        }
    }

    // 3. The two logos; they also take the tester taps.
    logo1_ = make_button(app_file("logo1.png"), false);
    // The tag is the digit that on_btn_logo appends for a tap on this logo, so changing either
    // logo's tag changes which tap sequence matches.
    logo1_->setTag(1);
    logo1_->setPosition(engine::Vec2(w / 2, h / 2));
    logo1_->addTouchEventListener(this, &layer_logon::on_btn_logo);
    addChild(logo1_);
    logo0_ = make_button(app_file("logo0.png"), false);
    logo0_->setTag(0);
    const engine::Size logo0_size = logo0_->getContentSize();
    // Positions refer to the widget's centre, so half the picture size puts the logo flush in the
    // top left corner: a 200x80 logo on a 720 high screen sits at (100, 680).
    logo0_->setPosition(engine::Vec2(logo0_size.width / 2, h - logo0_size.height / 2));
    logo0_->addTouchEventListener(this, &layer_logon::on_btn_logo);
    addChild(logo0_);

    // 4. Right column: customer service, settings, stored accounts.
    float y = h - kSideTop;
    customer_ = make_button(common_file("scene_logon/btn_customer.png"), true);
    customer_->setPosition(engine::Vec2(w - kSideX, y));
    customer_->addTouchEventListener(this, &layer_logon::on_btn_customer);
    const bool customer_shown =
        global->have_local_module(feature_bits::kModuleCustomerService) && !(area1 && channel == 3);
    customer_->setVisible(customer_shown);
    addChild(customer_);
    // A hidden customer button gives up its slot. On a 720 high screen the button is at 620,
    // settings at 540 and stored accounts at 460; without it settings moves up to 620 and stored
    // accounts to 540.
    if (customer_shown) {
        y -= kSideStep;
    }
    setting_ = make_button(common_file("scene_logon/btn_setting.png"), true);
    setting_->setPosition(engine::Vec2(w - kSideX, y));
    setting_->addTouchEventListener(this, &layer_logon::on_btn_setting);
    addChild(setting_);
    history_ = make_button(common_file("scene_logon/btn_history.png"), true);
    history_->setPosition(engine::Vec2(w - kSideX, y - kSideStep));
    history_->addTouchEventListener(this, &layer_logon::on_btn_history_account);
    // Starts hidden but already has its place one step below settings, so showing it later needs
    // no new layout.
    history_->setVisible(false);
    addChild(history_);

    // 5. Version strip.
    version_strip_ = make_image(common_file("scene_logon/back1.png"));
    version_strip_->setPosition(engine::Vec2(w - 150, h - 40));
    char text[64];
    // The remainder keeps the last five digits of the local version and drops leading zeros:
    // 700012345 prints as 12345, 700000012 as 12. Even the longest three numbers with their prefix
    // and dots fit in the 64 byte buffer.
    std::snprintf(text, sizeof text, "APP:%d.%d.%d", channel, global->get_version(),
                  global->get_local_game_version(7000) % 100000);
    version_ = engine::ui::Text::create(text, "", 22);
    version_->setColor(engine::Color3B(255, 255, 255));
    // A widget's children are placed from its anchor point (here its centre).
    version_->setPosition(engine::Vec2(0, 0));
    version_strip_->addChild(version_);
    version_strip_->setVisible(!(area1 && channel == 40));
    addChild(version_strip_);

    // 6. Bottom strip with the label picture (a channel's own when shipped).
    label_strip_ = make_image(common_file("scene_logon/back2.png"));
    label_strip_->setScale9Enabled(true);
    // Anchored at the middle of its lower edge, the strip stays on the bottom of the screen and
    // grows upwards when its height is set below.
    label_strip_->setAnchorPoint(engine::Vec2(0.5f, 0));
    label_strip_->setPosition(engine::Vec2(w / 2, 0));
    addChild(label_strip_);
    std::string label_path = app_file("label.png");
    const std::string channel_label = app_file("label_" + std::to_string(channel) + ".png");
    if (class_tools::file_exist(channel_label)) {
        label_path = channel_label;
    }
    label_ = make_image(label_path);
    label_->setAnchorPoint(engine::Vec2(0.5f, 0));
    label_->setPosition(engine::Vec2(0, 2));  // (W/2, 2) on the screen
    label_strip_->addChild(label_);
    // Needs the loaded label for its height. The extra 4 leaves 2 below the label, matching its
    // offset, and 2 above: a 40 high label gives a 44 high strip.
    label_strip_->setSize(engine::Size(w, label_->getContentSize().height + 4));

    // 7. Progress background, bar and its animation.
    progress_back_ = make_image(common_file("scene_logon/progress1.png"));
    progress_back_->setScale9Enabled(true);
    progress_back_->setSize(engine::Size(kProgressWidth, kProgressHeight));
    progress_back_->setPosition(engine::Vec2(w / 2, h / 2 - kProgressY));
    progress_back_->setVisible(false);
    addChild(progress_back_);
    bar_ = engine::ui::LoadingBar::create(common_file("scene_logon/progress2.png"));
    bar_->setScale9Enabled(true);
    bar_->setSize(engine::Size(kProgressWidth, kProgressHeight));
    // Same size and position as the progress background, so the bar lies exactly over it; change
    // both together.
    bar_->setPosition(engine::Vec2(w / 2, h / 2 - kProgressY));
    bar_->setPercent(0);
    bar_->setVisible(false);
    addChild(bar_);
    progress_armature_ = UIArmature::create();
    if (progress_armature_ != nullptr) {
        progress_armature_->init(common_file("ani/ani_progress/ani_progress.json"));
        bar_->addChild(progress_armature_);
        progress_armature_->play("ani_progress", 0, true);
    }
    // Runs after the percentage is set to 0, which puts the animation at the bar's left end. It
    // can be called even when the animation could not be created.
    place_progress_armature();

    // 8. Agreement strip with the progress text, check box and links.
    strip_ = make_image(common_file("scene_logon/back3.png"));
    strip_->setPosition(engine::Vec2(w / 2, h / 2 - kStripY));
    strip_->setVisible(false);
    addChild(strip_);
    // The strip's children are placed from its centre, its anchor point.
    const engine::Vec2 centre(0, 0);
    progress_text_ = engine::ui::Text::create("", "", 20);
    progress_text_->setColor(engine::Color3B(255, 255, 255));
    progress_text_->setPosition(centre);
    strip_->addChild(progress_text_);
    const bool ticked = global->get_config_value("agreement", 0LL) == 1;
    // The stored consent chooses both the picture and the tag. The tag carries the ticked state as
    // 1 or 0, so the two have to change together.
    check_ = make_button(common_file(ticked ? "scene_logon/check.png" : "scene_logon/nocheck.png"), false);
    check_->setTag(ticked ? 1 : 0);
    check_->setPosition(centre + engine::Vec2(-190, 0));
    check_->addTouchEventListener(this, &layer_logon::on_btn_server_check);
    strip_->addChild(check_);
    words_ = make_image(common_file("scene_logon/server_1.png"));
    words_->setPosition(centre + engine::Vec2(-93, 0));
    strip_->addChild(words_);
    terms_ = make_button(common_file("scene_logon/server_2.png"), false);
    terms_->setPosition(centre + engine::Vec2(32, 0));
    terms_->addTouchEventListener(this, &layer_logon::on_btn_server);
    strip_->addChild(terms_);
    policy_ = make_button(common_file("scene_logon/server_3.png"), false);
    policy_->setPosition(centre + engine::Vec2(130, 0));
    policy_->addTouchEventListener(this, &layer_logon::on_btn_policy);
    strip_->addChild(policy_);

    // 9. The login buttons, hidden until the button screen.
    static const char* const kPictures[kButtonCount] = {
        "scene_logon/btn_wechat.png", "scene_logon/btn_phone.png", "scene_logon/btn_account.png",
        "scene_logon/btn_register.png", "scene_logon/btn_channel.png"};
    // Entry i here belongs to entry i of kPictures and to value i of login_button. Reordering one
    // of the three without the others would give a button the wrong picture or action.
    void (layer_logon::*const handlers[kButtonCount])(engine::Ref*, engine::ui::Widget::TouchEventType) = {
        &layer_logon::on_btn_auth_wechat, &layer_logon::on_btn_auth_phone, &layer_logon::on_btn_auth_account,
        &layer_logon::on_btn_auth_register, &layer_logon::on_btn_auth_channel};
    for (int i = 0; i < kButtonCount; ++i) {
        std::string picture = common_file(kPictures[i]);
        if (i == kChannel) {
            const std::string own = common_file("scene_logon/btn_channel_" + std::to_string(channel) + ".png");
            // Only the channel button can have a picture of its own: channel 8 uses
            // btn_channel_8.png if that file exists and otherwise keeps the general one.
            if (class_tools::file_exist(own)) {
                picture = own;
            }
        }
        buttons_[i] = make_button(picture, true);
        // The buttons get no position here; whatever shows them has to place them as well.
        buttons_[i]->setVisible(false);
        buttons_[i]->addTouchEventListener(this, handlers[i]);
        addChild(buttons_[i]);
    }

    // 10. The tick.
    schedule(&layer_logon::on_update, kTickSeconds);

    // 11. Start: consent first, else the configuration fetch.
    const long long agreement = global->get_config_value("agreement", 0LL);
    // A stored 1 starts the third-party parts and then the fetch, any other nonzero value goes to
    // the fetch without them, and 0, also the default when nothing is stored, asks the player
    // first.
    if (agreement != 0) {
        if (agreement == 1) {
            third_party_init_once();
        }
        action_init();
    } else {
        // With the popup open, init still returns true and the login waits; the layer is passed as
        // listener, so the answer arrives in on_agreement_result.
        UIAgreement::ShowAgreement(this, 1);
    }
    return true;
}

// Moves the animation to the end of the filled part. The bar does not do this by itself, so call
// it after each change of the percentage.
void layer_logon::place_progress_armature() {
    if (progress_armature_ == nullptr || bar_ == nullptr) {
        return;
    }
    const float width = bar_->getSize().width;
    // Child positions count from the bar's centre, so the left end is at minus half the width. For
    // a 750 wide bar at 40 percent, 300 is filled and x becomes -375 + 300 = -75.
    const float filled = width * bar_->getPercent() / 100.0f;
    progress_armature_->setPosition(engine::Vec2(-width / 2 + filled, kRuleY));
}

// Passes the layer's tick on to the global data, so that object's timed work is driven from here
// while the login screen runs.
void layer_logon::on_update(float dt) {
    g()->update(dt);
}

void layer_logon::keyBackClicked() {
    // True when no view took the key: then it is the screen's.
    if (!UIBaseView::onKeyBackClicked()) {
        return;
    }
    if (g()->have_module_auth(kAuthChannel)) {
        // With the channel login module present, leaving goes through the channel's own logout and
        // the game's confirmation box is skipped.
        class_tools::channel_logout(this, java_result_selector(&layer_logon::on_btn_messagebox_exit));
        return;
    }
    UIMessageBox::ShowMessageBox("确认退出游戏？", "提示", 1, "确定", "取消", this,
                                 messagebox_selector(&layer_logon::on_btn_messagebox_exit), nullptr, nullptr, 0,
                                 nullptr);
}

void layer_logon::keyMenuClicked() {}

// Target of both the confirmation box and the channel logout. Neither argument is read, so any
// call that arrives here ends the game.
void layer_logon::on_btn_messagebox_exit(int, void*) {
    engine::Director::getInstance()->end();
}

void layer_logon::on_btn_logo(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // Only a finished touch counts; its start, moves and cancellation return here, so one tap adds
    // one digit.
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    engine::Node* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr) {
        return;
    }
    taps_ += std::to_string(node->getTag());
    // The whole buffer is compared, not its end, so one extra tap in front prevents a match until
    // the buffer is emptied. Pressing customer service or stored accounts empties it.
    if (taps_ == kAccessCode) {
        // Cleared before the popup opens, so the next sequence starts from nothing.
        taps_.clear();
        UIBeta::ShowBeta();
    }
}

void layer_logon::on_btn_customer(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    popup_kit::play_click();
    taps_.clear();
    logon_popup::open_page(g()->get_feedback_address());
}

void layer_logon::on_btn_setting(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    // Unlike the customer service and stored accounts buttons, this one leaves the tap buffer as
    // it is.
    UILogonSetting::ShowLogonSetting();
}

void layer_logon::on_btn_history_account(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    popup_kit::play_click();
    taps_.clear();
    UIAccountList::ShowAccountList(this);
}

void layer_logon::on_btn_server(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    popup_kit::play_click();
    // The address is read at the press, not kept from init, so a value that arrives with a later
    // configuration is the one opened.
    logon_popup::open_page(g()->get_server_address());
}

void layer_logon::on_btn_policy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    popup_kit::play_click();
    logon_popup::open_page(g()->get_policy_address());
}
