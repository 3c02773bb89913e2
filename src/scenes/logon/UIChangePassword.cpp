#include "scenes/logon/UIChangePassword.h"

#include <json/value.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIChangePassword* g_instance = nullptr;

constexpr const char kFolder[] = "common/changepassword/";
constexpr float kFieldWidth = 390;
constexpr float kFieldHeight = 60;
constexpr float kFieldLeft = -150;
constexpr float kFontSize = 26;
constexpr int kInputModeSingleLine = 6;
constexpr int kInputFlagPassword = 0;
// The change, under the overlay: a lost reply toasts its kind's text, a
// refusal its envelope.
const web_policy kChangePolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"修改密码失败...", "修改密码失败...", "解析修改密码失败..."};
    return policy;
}();

using popup_kit::text_of;

// A non-empty text member of a reply object.
bool member_text(const Json::Value& object, const char* key, std::string& out) {
    // The object test comes first, since a JSON value of another kind may not be indexed by key. A
    // missing key reads as null, which is not a string, so it fails in the same way.
    if (!object.isObject() || !object[key].isString()) return false;
    out = object[key].asString();
    return !out.empty();
}
}  // namespace

UIChangePassword::~UIChangePassword() {
    if (g_instance == this) g_instance = nullptr;
}

bool UIChangePassword::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    loadTexture(popup_kit::common_file(folder + "back.png"));
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, folder + "title.png", engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    popup_kit::add_picture(this, folder + "new_password.png", engine::Vec2(-230, 70));
    popup_kit::add_picture(this, folder + "again_password.png", engine::Vec2(-230, -20));
    const float rows[] = {70, -20};
    const char* placeholders[] = {"请输入您的新密码", "请再次输入新密码"};
    UIEditBox* boxes[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // Background and box are both anchored at their left middle. The background runs from x
        // -150 to 240 and the box from -145 to 235, leaving a margin of 5 on each side.
        engine::ui::ImageView* field = popup_kit::add_picture(this, folder + "edit_back.png", engine::Vec2(kFieldLeft, rows[i]));
        if (field == nullptr) return false;
        field->setScale9Enabled(true);
        field->setAnchorPoint(engine::Vec2(0, 0.5f));
        field->setSize(engine::Size(kFieldWidth, kFieldHeight));
        boxes[i] = UIEditBox::create(placeholders[i], engine::Size(380, 50), "Arial", kFontSize);
        if (boxes[i] == nullptr) return false;
        boxes[i]->setInputMode(kInputModeSingleLine);
        boxes[i]->setInputFlag(kInputFlagPassword);
        boxes[i]->setColor(popup_kit::kTextColour);
        boxes[i]->setAnchorPoint(engine::Vec2(0, 0.5f));
        boxes[i]->setPosition(engine::Vec2(kFieldLeft + 5, rows[i]));
        addChild(boxes[i]);
    }
    // The upper row is the new password, the lower one its repetition; the order follows the rows
    // and placeholders arrays.
    password_ = boxes[0];
    again_ = boxes[1];
    ok_ = popup_kit::add_button(this, folder + "btn_ok.png", engine::Vec2(0, -130), true);
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIChangePassword::on_btn_change_ok);
    return true;
}

UIChangePassword* UIChangePassword::Instance() { return UIBaseView::single_instance(g_instance); }

void UIChangePassword::ShowChangePassword() {
    UIChangePassword* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
}

std::string UIChangePassword::password_error(const std::string& first, const std::string& again) {
    // Compared first, so the checks below need to look at one entry only. Two empty boxes are
    // equal and fall through to the next message.
    if (first != again) return "请确保两次输入的密码一致";
    if (first.empty()) return "密码不能为空";
    // size() counts bytes, not characters. "abc" fails with 3; two Chinese characters take 6 bytes
    // in UTF-8, pass here and are left to the character check below.
    if (first.size() < kMinLength || first.size() > kMaxLength) return "密码必须为4到16位字符串";
    if (!class_tools::is_simple_characters(first)) return "密码中不允许有中文和特殊字符";
    return std::string();
}

void UIChangePassword::on_btn_change_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string password = text_of(password_);
    const std::string error = password_error(password, text_of(again_));
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The address carries the new password (letters and digits only).
    change_call_.get(web_api::kChangePassword, {{"{NEWPASSWORD}", password}}, kChangePolicy,
                     [this](const hall_reply::web_reply& reply) { on_http_change_password(reply); });
}

void UIChangePassword::on_http_change_password(const hall_reply::web_reply& reply) {
    // A success without both new values would store an empty password:
    // treated as an unreadable reply, and nothing is stored.
    std::string password;
    std::string password_md5;
    if (!member_text(reply.resdata, "newpwd", password) || !member_text(reply.resdata, "newpwd_md5", password_md5)) {
        UIHinting::ShowHinting("解析修改密码失败...", false);
        return;
    }
    class_global_data* global = get_share_global_data();
    struct_global_user_data& self = global->self_user_data;
    self.password = password;
    self.password_md5 = password_md5;
    global->set_local_accout(self.account, self.password);
    global->set_account_to_list(self.account, self.password, self.nickname);
    global->update_user_data();
    UIHinting::ShowHinting("密码修改成功...", false);
    setVisible(false);
}
