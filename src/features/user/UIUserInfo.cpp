#include "features/user/UIUserInfo.h"

#include <vector>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/activity/UILottery.h"
#include "features/shop/UIShop.h"
#include "features/user/UIChangeName.h"
#include "features/user/UINoble.h"
#include "features/user/UIUserCenter.h"
#include "features/user/user_account_popups.h"
#include "features/user/user_popup.h"
#include "net/class_game_action.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"

namespace {

// The constructor and the destructor must use this same key, otherwise the listener is not found
// again when the page goes.
constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kFolder[] = "common/usercenter/userinfo/";
constexpr float kTextSize = 24;
const engine::Color3B kBrown(123, 56, 38);
const engine::Color3B kNicknameColour(112, 56, 38);
const engine::Color3B kCountColour(238, 109, 38);

// Feature bits of the page.
constexpr uint32_t kModuleAdd = 1024;
constexpr uint32_t kModuleLottery = 256;
constexpr uint32_t kModulePhone = 1;
constexpr uint32_t kModuleWechat = 2;
constexpr uint32_t kModuleRealName = 0x100000;
// Tested through have_module_auth, not have_module, so its value 2 does not clash with
// kModuleWechat, which is also 2. In the same way kModule2Noble belongs to have_module2; a bit
// passed to the wrong call would still compile.
constexpr uint32_t kAuthPassword = 2;
constexpr uint32_t kModule2Noble = 64;

// Height of the charm row. The lottery row sits at 305, so with it the charm row goes one step
// lower, 305 - 55 = 250; without it the charm row takes the free place at 305.
constexpr float kRowWithLottery = 250;
constexpr float kRowWithoutLottery = 305;
constexpr float kRowStep = 55;
constexpr float kFaceSide = 105;
constexpr int kDressTab = 3;
constexpr int kGoldPage = 0;
constexpr int kIngotPage = 1;
constexpr int kNumberStyle = 1;
constexpr uint32_t kLotteryProp = 1002;
constexpr int kPraiseValue = 4;
constexpr size_t kPhoneDigits = 11;
constexpr size_t kMaskFrom = 3;   // the 4th character
constexpr size_t kMaskCount = 4;  // to the 7th

// The two places under the avatar for the real-name and password buttons. The refresh fills the
// upper one first, so a lone button stands at 160 and the one at 80 stays empty.
const engine::Vec2 kFirstButton(155, 160);
const engine::Vec2 kSecondButton(155, 80);

// The WeChat binding, under the overlay: a lost reply toasts its kind's text
// (a failed transfer with its status, in the handler), a refusal its
// envelope.
const web_policy kBindPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"绑定微信失败...", nullptr, "解析绑定微信失败..."};
    policy.deliver_lost = true;
    return policy;
}();

// Gives a path relative to the common folder. The popup_kit helpers that add pictures and buttons
// take it as it is, while a direct texture load wraps it in popup_kit::common_file first.
std::string file(const std::string& name) { return std::string(kFolder) + name; }

// The five counts of the page go through this one call, so a change of style reaches them
// together.
std::string number(long long value) { return class_tools::number_to_string(value, kNumberStyle); }

// The button handlers return at once unless this holds, so pressing, moving or cancelling a touch
// neither clicks nor opens anything.
bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

}  // namespace

UIUserInfo::UIUserInfo() {
    listening_.listen(kSelfData, &UIUserInfo::on_update_user_data);
}

UIUserInfo::~UIUserInfo() = default;

UIUserInfo* UIUserInfo::create() { return engine::createAutoreleased<UIUserInfo>(); }

// The label starts empty and gets its text from on_update_user_data. With left set, the position
// marks the middle of the label's left edge, so texts of different length begin at the same x and
// grow to the right. Returns null when the label cannot be made; the callers in init check for it.
engine::ui::Text* UIUserInfo::add_text(engine::Node* parent, float size, const engine::Color3B& colour,
                                       const engine::Vec2& position, bool left) {
    engine::ui::Text* label = popup_kit::add_label(parent, "", size, position);
    if (label == nullptr) return nullptr;
    label->setColor(colour);
    if (left) label->setAnchorPoint(engine::Vec2(0, 0.5f));
    return label;
}

// Returns false as soon as a widget that is used later is missing, because the refresh writes to
// its widgets without checking them one by one. Purely decorative pictures are added without a
// check. No user data is shown here: texts stay empty until the first refresh.
bool UIUserInfo::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    class_global_data* global = get_share_global_data();

    // The noble area.
    noble_ = UIButtonEx::create();
    if (noble_ == nullptr) return false;
    // The button itself has no visible picture. It is a touch area stretched to 80 x 80, and what
    // the user sees is the animation that the refresh plays on it.
    noble_->loadTextureNormal(popup_kit::common_file("common/transparent.png"));
    noble_->setScale9Enabled(true);
    noble_->setSize(engine::Size(80, 80));
    noble_->setVisible(false);
    noble_->addTouchEventListener(this, &UIUserInfo::on_btn_noble);
    addChild(noble_);
    // The level label and the marker share one spot, and the refresh shows at most one of them:
    // the label for an active status, the marker for an inactive one.
    noble_level_ = user_popup::add_bitmap_label(this, file("fnt_noble.fnt"), engine::Vec2(148, 446));
    noble_marker_ = popup_kit::add_picture(this, file("img_disbale.png"), engine::Vec2(148, 446));
    noble_arrow_ = popup_kit::add_button(this, file("btn_go_right_2.png"), engine::Vec2(220, 454), false);
    if (noble_level_ == nullptr || noble_marker_ == nullptr || noble_arrow_ == nullptr) return false;
    noble_arrow_->addTouchEventListener(this, &UIUserInfo::on_btn_noble);

    // Avatar, ids and the account buttons.
    face_ = UIUserFace::create();
    if (face_ == nullptr) return false;
    face_->setPosition(engine::Vec2(155, 366));
    face_->setTouchEnabled(true);
    face_->addTouchEventListener(this, &UIUserInfo::on_btn_head);
    addChild(face_);
    game_id_ = add_text(this, kTextSize, kBrown, engine::Vec2(153, 285), false);
    account_ = add_text(this, kTextSize, kBrown, engine::Vec2(153, 247), false);
    realname_info_ = popup_kit::add_button(this, file("btn_realname_info.png"), engine::Vec2(155, 165), true);
    realname_fill_ = popup_kit::add_button(this, file("btn_realname_alter.png"), kFirstButton, true);
    password_ = popup_kit::add_button(this, file("btn_change_password.png"), kSecondButton, true);
    if (game_id_ == nullptr || account_ == nullptr || realname_info_ == nullptr || realname_fill_ == nullptr ||
        password_ == nullptr) {
        return false;
    }
    // Must start hidden, since the refresh only ever shows this button, once the password bit is
    // set, and has no branch that hides it.
    password_->setVisible(false);
    realname_info_->addTouchEventListener(this, &UIUserInfo::on_btn_realname);
    realname_fill_->addTouchEventListener(this, &UIUserInfo::on_btn_realname);
    password_->addTouchEventListener(this, &UIUserInfo::on_btn_change_password);
    popup_kit::add_picture(this, file("img_line.png"), engine::Vec2(307, 258));

    // Nickname and sex.
    popup_kit::add_picture(this, file("label_nickname.png"), engine::Vec2(370, 470));
    // The sex picture, the nickname and the edit icon are children of this button, so their
    // positions are offsets within it and they move along with it.
    nickname_button_ = popup_kit::add_button(this, file("back_nickname.png"), engine::Vec2(555, 470), false);
    if (nickname_button_ == nullptr) return false;
    nickname_button_->addTouchEventListener(this, &UIUserInfo::on_btn_change_nickname);
    sex_ = popup_kit::add_picture(nickname_button_, file("img_boy.png"), engine::Vec2(-118, 0));
    nickname_ = add_text(nickname_button_, kTextSize, kNicknameColour, engine::Vec2(-100, 0), true);
    popup_kit::add_picture(nickname_button_, file("image_edit.png"), engine::Vec2(113, 0));
    if (sex_ == nullptr || nickname_ == nullptr) return false;

    // Gold, ingots and lottery tickets: a caption, a frame holding an icon
    // and the count, and the row's button on the frame.
    const bool add_buttons = global->have_module(kModuleAdd);
    // One loop builds all three rows. The pointers to pointers name the page's members that
    // receive the new label and button, so each row fills its own fields.
    struct count_row {
        const char* caption;
        const char* icon;
        float y;
        engine::ui::Text** count;
        UIButtonEx** button;  // null: the row has no button
        const char* button_picture;
        void (UIUserInfo::*handler)(engine::Ref*, engine::ui::Widget::TouchEventType);
    };
    // The rows go down by 55: 415, 360, 305. Without the add feature the gold and ingot rows get a
    // null button, and gold_add_ and ingot_add_ are left untouched. The lottery row has its button
    // in either case, because the whole row is shown or hidden further down.
    const count_row rows[] = {
        {"label_gold.png", "image_gold.png", 415, &gold_, add_buttons ? &gold_add_ : nullptr, "btn_add.png",
         &UIUserInfo::on_btn_gold},
        {"label_ingot.png", "image_ingot.png", 360, &ingot_, add_buttons ? &ingot_add_ : nullptr, "btn_add.png",
         &UIUserInfo::on_btn_ingot},
        {"label_lottery.png", "img_lottery.png", 305, &lottery_, &lottery_button_, "btn_lottery.png",
         &UIUserInfo::on_btn_lottery},
    };
    for (const count_row& row : rows) {
        engine::ui::ImageView* caption = popup_kit::add_picture(this, file(row.caption), engine::Vec2(370, row.y));
        engine::ui::ImageView* frame = popup_kit::add_picture(this, file("back_gold.png"), engine::Vec2(525, row.y));
        if (caption == nullptr || frame == nullptr) return false;
        // The row is recognised by the address of the member it fills. Caption and frame are kept
        // because they are hidden together; the icon, the count and the button are children of the
        // frame and vanish with it.
        if (row.count == &lottery_) {
            lottery_caption_ = caption;
            lottery_frame_ = frame;
        }
        popup_kit::add_picture(frame, file(row.icon), engine::Vec2(-90, 0));
        *row.count = add_text(frame, kTextSize, kCountColour, engine::Vec2(0, 0), false);
        if (*row.count == nullptr) return false;
        if (row.button != nullptr) {
            *row.button = popup_kit::add_button(frame, file(row.button_picture), engine::Vec2(90, -2), true);
            if (*row.button == nullptr) return false;
            (*row.button)->addTouchEventListener(this, row.handler);
        }
    }
    const bool lottery = global->have_module(kModuleLottery);
    lottery_caption_->setVisible(lottery);
    lottery_frame_->setVisible(lottery);
    // The rows below the counts hang on this one height. With the lottery row, charm is at 250,
    // praise at 195 and phone at 140; without it they are at 305, 250 and 195.
    const float y = lottery ? kRowWithLottery : kRowWithoutLottery;
    const bool phone = global->have_module(kModulePhone);
    // WeChat moves up into the phone row's place when the phone feature is off, so no gap is left.
    // With y = 250 that gives 250 - 165 = 85 below a phone row, or 250 - 110 = 140 without one.
    const float w = phone ? y - 3 * kRowStep : y - 2 * kRowStep;

    // Charm, praise, phone and WeChat.
    popup_kit::add_picture(this, file("label_charm.png"), engine::Vec2(370, y));
    popup_kit::add_picture(this, file("img_praise.png"), engine::Vec2(438, y));
    charm_ = add_text(this, kTextSize, kBrown, engine::Vec2(470, y), true);
    popup_kit::add_picture(this, file("label_praise.png"), engine::Vec2(370, y - kRowStep));
    popup_kit::add_picture(this, file("image_praise.png"), engine::Vec2(438, y - kRowStep));
    praise_ = add_text(this, kTextSize, kBrown, engine::Vec2(470, y - kRowStep), true);
    phone_caption_ = popup_kit::add_picture(this, file("label_phone.png"), engine::Vec2(370, y - 2 * kRowStep));
    phone_ = add_text(this, kTextSize, kBrown, engine::Vec2(416, y - 2 * kRowStep), true);
    phone_bind_ = popup_kit::add_button(this, file("btn_bind_1.png"), engine::Vec2(616, y - 2 * kRowStep), true);
    wechat_caption_ = popup_kit::add_picture(this, file("label_wechat.png"), engine::Vec2(370, w));
    wechat_ = add_text(this, kTextSize, kBrown, engine::Vec2(416, w), true);
    wechat_bind_ = popup_kit::add_button(this, file("btn_bind_1.png"), engine::Vec2(616, w), true);
    // The phone and WeChat widgets are made even when their feature is off and are merely hidden
    // below, since the refresh sets their texts in either case.
    if (charm_ == nullptr || praise_ == nullptr || phone_caption_ == nullptr || phone_ == nullptr ||
        phone_bind_ == nullptr || wechat_caption_ == nullptr || wechat_ == nullptr || wechat_bind_ == nullptr) {
        return false;
    }
    phone_bind_->addTouchEventListener(this, &UIUserInfo::on_btn_bind_phone);
    wechat_bind_->addTouchEventListener(this, &UIUserInfo::on_btn_bind_wechat);
    // The phone row's visibility is decided here once. The refresh changes its text and button
    // picture only.
    phone_caption_->setVisible(phone);
    phone_->setVisible(phone);
    phone_bind_->setVisible(phone);
    const bool wechat = global->have_module(kModuleWechat);
    wechat_caption_->setVisible(wechat);
    wechat_->setVisible(wechat);
    wechat_bind_->setVisible(wechat);
    return true;
}

// Fills the page from the data already held, without waiting for a message. Null is fine because
// the handler does not look at its argument.
void UIUserInfo::on_item_enter(int) { on_update_user_data(nullptr); }

// Hides the middle of a phone number for display. Eleven characters that pass the phone check keep
// the first three and the last four: 12345678901 becomes 123****8901. An empty number gives the
// "not filled in" text, and anything else comes back unchanged. The length test also guarantees
// that the masked range lies inside the string.
std::string UIUserInfo::phone_text(const std::string& phone) {
    if (phone.empty()) return "未填写";
    if (phone.size() != kPhoneDigits || !class_tools::is_phone_characters(phone)) return phone;
    std::string masked = phone;
    masked.replace(kMaskFrom, kMaskCount, std::string(kMaskCount, '*'));
    return masked;
}

// Rewrites the page from the global data and ignores the message itself. It may run any number of
// times, so each step has to set both outcomes of a state that can change, not just the new one.
void UIUserInfo::on_update_user_data(engine::Ref*) {
    if (wechat_bind_ == nullptr) return;  // not built (the last widget init makes)
    class_global_data* global = get_share_global_data();
    const struct_global_user_data& self = global->self_user_data;

    // 1. The noble area.
    const int level = global->get_self_noble();
    const bool active = global->get_group_prop_state_by_id(UINoble::kActiveStatus) == 1;
    // Level 0 counts as lit, so only a noble of level 1 or more whose status is not active passes
    // 1 to the animation call below.
    const bool lit = level < 1 || active;
    // The name serves as folder, file and animation name alike: level 3 plays "ani_noble3" from
    // "ani/ani_noble3/ani_noble3.json". Level 0 plays one too, "ani_noble0", so that file is
    // needed as well.
    const std::string name = "ani_noble" + std::to_string(level);
    noble_->setVisible(true);
    noble_->playTopAnimation(popup_kit::common_file("ani/" + name + "/" + name + ".json"), name, lit ? 0 : 1);
    noble_arrow_->setVisible(true);
    // With a level the animation moves left to x = 84 and the arrow right to 216 or 223, which
    // leaves room for the label or the marker at 148.
    if (level != 0) {
        noble_arrow_->loadTextureNormal(popup_kit::common_file(file("btn_go_right_1.png")));
        noble_->setPosition(engine::Vec2(84, 453));
        if (active) {
            noble_level_->setString("贵族" + std::to_string(level));
            noble_level_->setVisible(true);
            noble_marker_->setVisible(false);
            noble_arrow_->setPosition(engine::Vec2(216, 445));
        } else {
            noble_level_->setVisible(false);
            noble_marker_->setVisible(true);
            noble_marker_->setPosition(engine::Vec2(148, 448));
            noble_arrow_->setPosition(engine::Vec2(223, 445));
        }
    } else {
        // Without a level nothing stands between the animation and the arrow, so both go off and
        // the two move together, to x = 114 and 184.
        noble_marker_->setVisible(false);
        noble_level_->setVisible(false);
        noble_arrow_->loadTextureNormal(popup_kit::common_file(file("btn_go_right_2.png")));
        noble_->setPosition(engine::Vec2(114, 453));
        noble_arrow_->setPosition(engine::Vec2(184, 444));
    }
    // Has to come after the steps above, which make these widgets visible regardless of the
    // feature bit. Checked earlier, it would be undone by them.
    if (!global->have_module2(kModule2Noble)) {
        noble_->setVisible(false);
        noble_level_->setVisible(false);
        noble_arrow_->setVisible(false);
        noble_marker_->setVisible(false);
    }

    // 2. and 3. Avatar, ids.
    face_->init(static_cast<int>(kFaceSide), static_cast<int>(kFaceSide), static_cast<int>(self.user_id),
                static_cast<int>(self.face_sex), static_cast<int>(self.face_id), static_cast<int>(self.head_frame));
    game_id_->setString("游戏ID:" + std::to_string(self.user_id));
    account_->setString("账号:" + self.account);

    // 4. Real-name and password buttons.
    std::vector<UIButtonEx*> placed;
    // The buttons in use are collected from top to bottom. Of the two real-name buttons at most
    // one is visible, chosen by whether the user holds the real-name right, so the list never has
    // more than two entries.
    if (global->have_module(kModuleRealName)) {
        const bool verified = global->select_user_right(kRealNameRight);
        realname_info_->setVisible(verified);
        realname_fill_->setVisible(!verified);
        placed.push_back(verified ? realname_info_ : realname_fill_);
    } else {
        realname_info_->setVisible(false);
        realname_fill_->setVisible(false);
    }
    if (global->have_module_auth(kAuthPassword)) {
        placed.push_back(password_);
        password_->setVisible(true);
    }
    // With both features on, real name is at 160 and password at 80. With the password alone, that
    // button moves up to 160.
    if (!placed.empty()) placed[0]->setPosition(kFirstButton);
    if (placed.size() == 2) placed[1]->setPosition(kSecondButton);

    // 5. Sex and nickname.
    sex_->loadTexture(popup_kit::common_file(file(self.face_sex != 0 ? "img_boy.png" : "img_girl.png")));
    // The nickname is converted from GBK to UTF-8 for the label; the account above is shown
    // without conversion.
    nickname_->setString(class_tools::gbk2utf(self.nickname, true));

    // 6. Counts.
    gold_->setString(number(global->get_self_gold()));
    ingot_->setString(number(global->get_self_ingot()));
    lottery_->setString(number(global->get_prop_count_by_id(kLotteryProp)));
    charm_->setString(number(global->get_self_charm()));
    praise_->setString(number(global->get_user_data_value(kPraiseValue)));

    // 7. Phone; its row's visibility stays.
    phone_->setString(phone_text(self.phone));
    // The picture follows the stored number, whereas on_btn_bind_phone picks its popup by the
    // phone right.
    phone_bind_->loadTextureNormal(popup_kit::common_file(file(self.phone.empty() ? "btn_bind_1.png" : "btn_bind_2.png")));

    // 8. WeChat.
    if (global->select_user_right(kWechatRight)) {
        wechat_->setString("已绑定");
        // Once bound there is nothing left to press. The caption and the text keep the visibility
        // that init gave them.
        wechat_bind_->setVisible(false);
    } else {
        wechat_->setString("未绑定");
        // The feature bit is tested again so that a button hidden by init does not reappear for an
        // unbound user.
        if (global->have_module(kModuleWechat)) wechat_bind_->setVisible(true);
    }
}

void UIUserInfo::on_btn_noble(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UINoble::ShowNoble(0);
}

// Leads to the dress page, where the avatar is changed. Without a user centre instance the tap
// only makes the click sound.
void UIUserInfo::on_btn_head(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    if (UIUserCenter* centre = UIUserCenter::Instance()) centre->SwitchItem(kDressTab, 0);
}

// Serves both real-name buttons. The right is read at the moment of the tap, so the popup fits the
// current state even if the page has not been refreshed since. The openers are function pointers
// that may be null, in which case nothing opens.
void UIUserInfo::on_btn_realname(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    const user_account_popups::openers& open = user_account_popups::get();
    void (*opener)() = get_share_global_data()->select_user_right(kRealNameRight) ? open.show_real_name
                                                                                   : open.fill_real_name;
    if (opener != nullptr) opener();
}

void UIUserInfo::on_btn_change_password(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    if (user_account_popups::get().change_password != nullptr) user_account_popups::get().change_password();
}

void UIUserInfo::on_btn_change_nickname(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UIChangeName::ShowChangeName();
}

// The shop must be shown before its page is switched, because the switch goes through the shop's
// instance. That instance is checked in case showing it did not produce one.
void UIUserInfo::on_btn_gold(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnUserInfoGold");
    UIShop::ShowShop();
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(kGoldPage);
}

void UIUserInfo::on_btn_ingot(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    get_share_game_action()->send_button_event("BtnUserInfoIngot");
    UIShop::ShowShop();
    if (UIShop* shop = UIShop::Instance()) shop->SwitchItem(kIngotPage);
}

void UIUserInfo::on_btn_lottery(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UILottery::ShowLottery(0);
}

// One button for two tasks: a user who holds the phone right gets the popup for changing the
// number, others the one for binding it.
void UIUserInfo::on_btn_bind_phone(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    const user_account_popups::openers& open = user_account_popups::get();
    void (*opener)() = get_share_global_data()->select_user_right(kPhoneRight) ? open.change_phone : open.bind_phone;
    if (opener != nullptr) opener();
}

// The loading display goes up before the logon starts. If the logon call returns false, this
// handler reports the failure and takes the display down itself; otherwise that is left to
// on_wechat_logon.
void UIUserInfo::on_btn_bind_wechat(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    UILoading::ShowLoading(true, "", true);
    if (!class_tools::wechat_logon(this, java_result_selector(&UIUserInfo::on_wechat_logon))) {
        UIHinting::ShowHinting("微信绑定失败...", false);
        UILoading::ShowLoading(false, "", true);
    }
}

void UIUserInfo::on_wechat_logon(int code, void* data) {
    UILoading::ShowLoading(false, "", true);
    if (code != 0) {
        UIHinting::ShowHinting("微信绑定失败...", false);
        return;
    }
    const std::string wechat_code = data != nullptr ? static_cast<const char*>(data) : "";
    bind_call_.get(web_api::kBindWechat,
                   {{"{WECHATID}", get_share_global_data()->get_wechat_data().app_id}, {"{WECHATCODE}", wechat_code}},
                   kBindPolicy, [this](const hall_reply::web_reply& reply) { on_http_bind_wechat(reply); });
}

void UIUserInfo::on_http_bind_wechat(const hall_reply::web_reply& reply) {
    if (reply.kind == hall_reply::reply_kind::failed) {
        // This toast spells its status in full-width brackets.
        UIHinting::ShowHinting("绑定微信失败（" + std::to_string(reply.status) + "）", false);
        return;
    }
    if (reply.kind != hall_reply::reply_kind::answered) return;
    Json::Value award = reply.resdata;
    if (award.isObject() && award.isMember("geted_award")) award = award["geted_award"];
    if (!award.isObject() || !UIAward::ShowAward(award)) UIHinting::ShowHinting("微信绑定成功", false);
    class_global_data* global = get_share_global_data();
    global->add_user_right(kWechatRight);
    global->request_user_data();
}
