/*
 * Runs three linked popups around one identity record: a form that submits a name and ID number, a
 * hint for users without the adult right, and a view of the stored record. The form checks the
 * input, sends it and keeps the ID number, because the reply handler later judges the age from it.
 * The resulting rights go into the shared global data, and the adult right decides whether the
 * hint is hidden or shown. The hint and the view both lead back to the form. Each popup has one
 * instance, reached through its static Show method.
 */
#include "scenes/logon/UIRealName.h"

#include <json/value.h>

#include <cstdio>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/tester_build.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/director.h"
#include "scenes/logon/logon_popup.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIMessageBox.h"
#include "ui/kit/popup_kit.h"

#ifndef HALL_REALNAME_TEST_CHAR
#error "HALL_REALNAME_TEST_CHAR comes from src/cmake/realname_test_char.cmake"
#endif

namespace {
// One slot for each popup class, handed to single_instance by the Instance methods. Each
// destructor empties its own slot, so no pointer to a destroyed popup stays behind.
UIRealName* g_form = nullptr;
UIRealNameHint* g_hint = nullptr;
UIShowRealName* g_view = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

constexpr float kFontSize = 26;
// The birth date is read from indexes 6 to 13 of the ID number as eight characters, year first,
// the same layout that adult_cutoff prints. The minimum length of 15 keeps that range inside the
// string.
constexpr size_t kBirthOffset = 6;
constexpr size_t kBirthLength = 8;
constexpr size_t kMinIdForBirth = 15;
constexpr size_t kMaskFrom = 4;
constexpr size_t kMaskKeepEnd = 2;
// Seven is four leading characters, two trailing ones and at least one between them to mask.
constexpr size_t kMaskMinLength = 7;
constexpr int kFebruary = 1;  // tm_mon

// The submission, under the overlay: a lost reply toasts its kind's text, a
// refusal its envelope.
const web_policy kSubmitPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"实名认证失败...", "实名认证失败...", "解析实名认证失败..."};
    return policy;
}();
// The query of the stored record: a refusal toasts its envelope, a lost
// reply shows nothing.
const web_policy kQueryPolicy;

using popup_kit::text_of;

// UTF-8 characters of a text, each as its bytes.
std::vector<std::string> utf8_characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the character: 0xE5 shifted right by 4 is 0xE, so
        // three bytes are taken. A byte that fits no pattern is taken alone, so the loop still
        // moves forward.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A character cut off at the end of the text is shortened to the bytes that are left.
        if (i + n > text.size()) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}
}  // namespace

// ---- the form ------------------------------------------------------------------

UIRealName::~UIRealName() {
    // The comparison keeps the destruction of another instance from clearing a slot that it does
    // not hold.
    if (g_form == this) g_form = nullptr;
}

bool UIRealName::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/realname/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/realname/title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    popup_kit::add_picture(this, "common/realname/hint.png", engine::Vec2(0, 95));
    // Rows, placeholders and boxes share one index: 0 is the name and 1 the ID number. Reordering
    // one array means reordering the others and the two assignments after the loop.
    const float rows[] = {-26, -100};
    const char* placeholders[] = {"请输入真实姓名", "请输入身份证号码"};
    UIEditBox* boxes[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        engine::ui::ImageView* back =
            popup_kit::add_picture(this, "common/realname/edit_back.png", engine::Vec2(0, rows[i]));
        if (back == nullptr) return false;
        back->setScale9Enabled(true);
        back->setSize(engine::Size(490, 60));
        boxes[i] = UIEditBox::create(placeholders[i], engine::Size(460, 60), "Arial", kFontSize);
        if (boxes[i] == nullptr) return false;
        boxes[i]->setColor(popup_kit::kTextColour);
        boxes[i]->setAnchorPoint(engine::Vec2(0, 0.5f));
        // The box is anchored at its left edge, so with a width of 460 it runs from -230 to 230
        // and leaves 15 on each side of the 490 wide background.
        boxes[i]->setPosition(engine::Vec2(-230, rows[i]));
        addChild(boxes[i]);
    }
    name_ = boxes[0];
    id_ = boxes[1];
    ok_ = popup_kit::add_button(this, "common/realname/btn_ok.png", engine::Vec2(0, -180), true);
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIRealName::on_btn_ok);
    return true;
}

UIRealName* UIRealName::Instance() { return UIBaseView::single_instance(g_form); }

void UIRealName::ShowRealName(bool mandatory) {
    UIRealName* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    // The popup is reused, so the close button is set on each call and not only when it has to be
    // hidden. The back key stays active either way and goes through close_or_ask.
    popup->get_close()->setVisible(!mandatory);
    popup->setVisible(true);
}

// Empty fields are reported before malformed ones, and the name before the ID number. The two
// character tests have opposite senses: the name fails when its test is true, the ID number when
// its test is false.
std::string UIRealName::input_error(const std::string& name, const std::string& id_number) {
    if (name.empty()) return "请输入您的真实姓名";
    if (id_number.empty()) return "请输入您的身份证号码";
    if (class_tools::is_special_characters(name)) return "姓名格式不正确";
    if (!class_tools::is_simple_characters(id_number)) return "身份证格式不正确";
    return std::string();
}

// The result is meant for text comparison, so month and day are padded to two digits. A local date
// of 10 May 2024 has tm_year 124, which becomes 106 and prints as "20060510"; 29 February 2024
// gives "20060228".
std::string UIRealName::adult_cutoff(int64_t server_time) {
    const time_t when = static_cast<time_t>(server_time);
    struct tm local {};
    localtime_r(&when, &local);
    local.tm_year -= kAdultYears;
    // Eighteen years before a 29 February is never a leap day.
    if (local.tm_mon == kFebruary && local.tm_mday == 29) local.tm_mday = 28;
    char text[32];
    std::snprintf(text, sizeof text, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

// The test character is compared before the length check, so it may be shorter than an ID number.
// Any other number under 15 characters counts as not adult.
bool UIRealName::is_adult(const std::string& id_number, int64_t server_time, const std::string& test_char) {
    if (!test_char.empty() && id_number == test_char) return true;
    if (id_number.size() < kMinIdForBirth) return false;
    const std::string birth = id_number.substr(kBirthOffset, kBirthLength);
    // Both sides are laid out as year, month, day, so text order is date order. With a cutoff of
    // "20060510", a birth date of "20060509" is adult, while "20060510" itself is not yet.
    return birth.compare(adult_cutoff(server_time)) < 0;
}

std::string UIRealName::test_character() {
    return tester_build::beta_build() ? std::string(HALL_REALNAME_TEST_CHAR) : std::string();
}

void UIRealName::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    const std::string name = text_of(name_);
    const std::string id_number = text_of(id_);
    // Both texts are copied first, because the boxes are emptied on every attempt, including one
    // that input_error then rejects.
    name_->setText("");
    id_->setText("");
    const std::string error = input_error(name, id_number);
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The reply arrives after the box has been emptied, so the ID number is kept here for the age
    // check in on_http_result.
    submitted_id_ = id_number;
    std::string url = get_share_global_data()->make_url(web_api::kRealName);
    url = class_tools::string_replace_key(url, "{NEWIDCARD}", id_number);
    url = class_tools::string_replace_key(url, "{REALNAME}", name);
    // The address carries the name and the ID number as typed.
    submit_call_.get_address(url, kSubmitPolicy,
                             [this](const hall_reply::web_reply& reply) { on_http_result(reply); });
}

void UIRealName::on_http_result(const hall_reply::web_reply& reply) {
    const Json::Value& d = reply.resdata;
    if (d.isObject() && d["status"].isInt() && d["status"].asInt() == 1) UIHinting::ShowHinting(reply.resmsg, false);
    // The award may sit under "geted_award" or be the reply data itself. When ShowAward returns
    // false, the message of the reply is shown instead.
    const Json::Value award = d.isObject() && d.isMember("geted_award") ? d["geted_award"] : d;
    if (!UIAward::ShowAward(award)) UIHinting::ShowHinting(reply.resmsg, false);

    class_global_data* global = get_share_global_data();
    global->add_user_right(kAdultRight);
    // The adult right is off from here until is_adult confirms it, so a right left from earlier
    // does not outlast a new ID number that fails the check.
    global->remove_user_right(kAdultRight);
    global->add_user_right(kRealNameRight);
    // The age is measured against the server's time and not the phone's clock, so changing the
    // date on the device has no effect on it.
    if (is_adult(submitted_id_, global->get_server_time(), test_character())) global->add_user_right(kAdultRight);
    global->request_user_data();
    if (global->select_user_right(kAdultRight)) {
        // The hint can still be open behind the form, since its own button leads here without
        // hiding it.
        if (UIRealNameHint* hint = UIRealNameHint::Instance()) hint->setVisible(false);
        UIHinting::ShowHinting("实名信息提交成功，祝您游戏愉快！", false);
    } else {
        // Passing false keeps the button for another try next to the exit button.
        UIRealNameHint::ShowRealNameHint(false);
    }
    setVisible(false);
}

// The close button and the back key share this path, so neither gets around the question. While
// the message box is open the form stays visible, because only the branch without the feature bit
// hides it.
void UIRealName::close_or_ask() {
    if (!get_share_global_data()->have_module2(feature_bits::kModule2RealNameCheck)) {
        setVisible(false);
        return;
    }
    UIMessageBox::ShowMessageBox("根据相关政策规定，网络游戏用户需完成实名认证，请确认是否退出登录？", "提示", 1, "确定",
                                 "取消", this, messagebox_selector(&UIRealName::on_btn_messagebox_return), nullptr,
                                 nullptr, 0, nullptr);
}

void UIRealName::on_btn_popups_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_close();
    close_or_ask();
}

bool UIRealName::on_key_back_clicked() {
    close_or_ask();
    return false;
}

// Runs from the message box opened in close_or_ask, which receives this method as its selector.
void UIRealName::on_btn_messagebox_return(int, void*) { logon_popup::logout_to_launch(); }

// ---- the minor's hint ----------------------------------------------------------

UIRealNameHint::~UIRealNameHint() {
    if (g_hint == this) g_hint = nullptr;
}

bool UIRealNameHint::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    get_close()->setVisible(false);
    popup_kit::add_picture(this, "common/realnamehint/title.png",
                             engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    popup_kit::add_picture(this, "common/realnamehint/img_adult.png", engine::Vec2(0, 100));
    popup_kit::add_picture(this, "common/realnamehint/identity_back.png", engine::Vec2(0, 0));
    popup_kit::add_picture(this, "common/realnamehint/hint2.png", engine::Vec2(0, 0));
    exit_ = popup_kit::add_button(this, "common/realnamehint/btn_exit.png", engine::Vec2(-175, -145), true);
    real_name_ = popup_kit::add_button(this, "common/realnamehint/btn_real_name.png", engine::Vec2(175, -145), true);
    // Both buttons must exist before listeners are attached, and show later uses them without a
    // further check.
    if (exit_ == nullptr || real_name_ == nullptr) return false;
    exit_->addTouchEventListener(this, &UIRealNameHint::on_btn_exit);
    real_name_->addTouchEventListener(this, &UIRealNameHint::on_btn_real_name);
    return true;
}

UIRealNameHint* UIRealNameHint::Instance() { return UIBaseView::single_instance(g_hint); }

void UIRealNameHint::ShowRealNameHint(bool exit_only) {
    UIRealNameHint* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show(exit_only);
}

// The same popup serves both layouts, so visibility and positions are set again each time. Alone,
// the exit button is centred at x 0; with the second button it moves to -175, opposite 175.
void UIRealNameHint::show(bool exit_only) {
    setVisible(true);
    get_close()->setVisible(false);
    real_name_->setVisible(!exit_only);
    exit_->setPosition(exit_only ? engine::Vec2(0, -145) : engine::Vec2(-175, -145));
    real_name_->setPosition(engine::Vec2(175, -145));
}

void UIRealNameHint::on_btn_exit(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    class_tools::exit_app();
}

void UIRealNameHint::on_btn_real_name(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // The feature bit that removes the form's close button is also the one close_or_ask tests, so
    // a form opened here without that button answers the back key with the logout question.
    UIRealName::ShowRealName(get_share_global_data()->have_module2(feature_bits::kModule2RealNameCheck));
}

// ---- the view ------------------------------------------------------------------

UIShowRealName::~UIShowRealName() {
    if (g_view == this) g_view = nullptr;
}

bool UIShowRealName::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, "common/realname/title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    popup_kit::add_picture(this, "common/realname/img_hint.png", engine::Vec2(0, 115));
    // The two panels lie on the same spot and hold alternative contents. Their labels are children
    // of the panel, so showing or hiding a panel covers its texts too.
    partner_ = popup_kit::add_picture(this, "common/realname/identity_back.png", engine::Vec2(0, 0));
    details_ = popup_kit::add_picture(this, "common/realname/identity_back.png", engine::Vec2(0, 0));
    if (partner_ == nullptr || details_ == nullptr) return false;
    popup_kit::add_label(partner_, "您已通过第三方渠道实名验证", kFontSize, engine::Vec2(0, 0));
    popup_kit::add_picture(details_, "common/realname/label_name.png", engine::Vec2(-108, 20));
    popup_kit::add_picture(details_, "common/realname/label_id.png", engine::Vec2(-108, -20));
    name_ = popup_kit::add_label(details_, "", kFontSize, engine::Vec2(-32, 18));
    number_ = popup_kit::add_label(details_, "", kFontSize, engine::Vec2(-32, -22));
    // These two buttons also share one position. The reply handler shows exactly one of them,
    // depending on the channel.
    ok_ = popup_kit::add_button(this, "common/realname/btn_true.png", engine::Vec2(0, -143), true);
    again_ = popup_kit::add_button(this, "common/realname/btn_real_name.png", engine::Vec2(0, -143), true);
    if (name_ == nullptr || number_ == nullptr || ok_ == nullptr || again_ == nullptr) return false;
    // With the anchor on the left edge, texts of different lengths begin at the same x beside
    // their captions.
    name_->setAnchorPoint(engine::Vec2(0, 0.5f));
    number_->setAnchorPoint(engine::Vec2(0, 0.5f));
    partner_->setVisible(false);
    details_->setVisible(false);
    ok_->addTouchEventListener(this, &UIShowRealName::on_btn_ok);
    again_->addTouchEventListener(this, &UIShowRealName::on_btn_real_name_again);
    return true;
}

UIShowRealName* UIShowRealName::Instance() { return UIBaseView::single_instance(g_view); }

void UIShowRealName::ShowRealName() {
    UIShowRealName* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIShowRealName::show() {
    setVisible(true);
    // The record is queried on each opening. Until the reply comes, a reopened popup keeps what
    // the previous reply left in it.
    query_call_.get(web_api::kRealNameQuery, {}, kQueryPolicy,
                    [this](const hall_reply::web_reply& reply) { on_http_query_real_name(reply); });
}

std::string UIShowRealName::mask_name(const std::string& name) {
    const std::vector<std::string> characters = utf8_characters(name);
    // This return also protects the subtraction below, which would wrap round to a huge count for
    // an empty name. "ABC" becomes "A**".
    if (characters.empty()) return std::string();
    return characters[0] + std::string(characters.size() - 1, '*');
}

std::string UIShowRealName::mask_number(const std::string& number) {
    const std::vector<std::string> characters = utf8_characters(number);
    if (characters.size() < kMaskMinLength) return number;
    std::string out;
    for (size_t i = 0; i < characters.size(); ++i) {
        // The length check above keeps the subtraction from wrapping. Seven characters "abcdefg"
        // become "abcd*fg", since only index 4 is masked; with 18 characters, indexes 4 to 15 are
        // masked.
        out += i >= kMaskFrom && i < characters.size() - kMaskKeepEnd ? std::string("*") : characters[i];
    }
    return out;
}

bool UIShowRealName::confirm_channel(int channel_id) {
    for (int channel : {3, 4, 8, 10, 13, 16, 17, 24, 27}) {
        if (channel == channel_id) return true;
    }
    return false;
}

void UIShowRealName::on_http_query_real_name(const hall_reply::web_reply& reply) {
    const Json::Value& d = reply.resdata;
    // The object test comes first because a JSON value of another kind cannot be indexed by name.
    // A missing or non-boolean "isThird" counts as false and selects the details panel.
    const bool third = d.isObject() && d["isThird"].isBool() && d["isThird"].asBool();
    partner_->setVisible(third);
    details_->setVisible(!third);
    if (!third && d.isObject()) {
        // A missing field, or one that is not a string, is shown as empty text. The values are
        // masked before they reach the labels.
        name_->setText(mask_name(d["realname"].isString() ? d["realname"].asString() : ""));
        number_->setText(mask_number(d["realnum"].isString() ? d["realnum"].asString() : ""));
    }
    const bool confirm = confirm_channel(get_share_global_data()->get_channel_id());
    // The confirm button only closes the view, while the other one opens the form for a new
    // submission.
    ok_->setVisible(confirm);
    again_->setVisible(!confirm);
}

void UIShowRealName::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
}

void UIShowRealName::on_btn_real_name_again(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
    // The view is hidden before the form appears, and false leaves the form its close button.
    UIRealName::ShowRealName(false);
}
