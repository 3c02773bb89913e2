/*
 * Lets the user change nickname and sex together and sends both in one web request. A tap on OK
 * compares the input with the own user data, checks it with nickname_error() and sends it with a
 * tag that records what was sent; on_http_change_data() then writes those values into the user
 * data. The chosen sex is stored nowhere but in the visibility of the two hook pictures, which
 * set_hooks() writes and chosen_sex() reads. Nicknames are UTF-8 in the widgets and GBK in the
 * user data, so each crossing converts them.
 */
#include "features/user/UIChangeName.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIEditBox.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
UIChangeName* g_instance = nullptr;

constexpr const char kFolder[] = "common/changename/";
constexpr float kFieldWidth = 490;
constexpr float kFieldHeight = 60;
constexpr float kBoxWidth = 390;
constexpr float kFontSize = 26;
constexpr float kCaptionSize = 24;
const engine::Color3B kPlaceholderColour(185, 152, 144);
const engine::Color3B kTypedColour(141, 72, 55);
const engine::Color3B kCaptionColour(123, 56, 38);

// The change, under the overlay: a lost reply toasts its kind's text; a
// refusal reaches the handler, which toasts the server's text alone (an
// empty one too).
const web_policy kChangePolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.lost = {"修改昵称失败...", "修改昵称失败...", "解析修改昵称失败..."};
    policy.on_refused = web_policy::refused::deliver;
    return policy;
}();

// The request's tag: the chosen sex as one digit, then the nickname sent.
std::string sent_tag(int sex, const std::string& nickname) { return std::to_string(sex) + nickname; }

// Only the first character is the sex, so a nickname may itself begin with a digit: "12b" gives
// sex 1 and nickname "2b". On a malformed tag both outputs stay untouched, which the reply handler
// relies on for its fallback.
bool read_sent_tag(const std::string& tag, int& sex, std::string& nickname) {
    if (tag.empty() || (tag[0] != '0' && tag[0] != '1')) return false;
    sex = tag[0] - '0';
    nickname = tag.substr(1);
    return true;
}
}  // namespace

UIChangeName::~UIChangeName() {
    if (g_instance == this) g_instance = nullptr;
}

bool UIChangeName::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    const float height = getSize().height;
    popup_kit::add_picture(this, folder + "title.png", engine::Vec2(0, height / 2 - popup_kit::kTitleInset));
    popup_kit::add_picture(this, folder + "img_hint1.png", engine::Vec2(0, 135));
    popup_kit::add_picture(this, folder + "label_nickname.png", engine::Vec2(-253, 70));
    engine::ui::ImageView* field = popup_kit::add_picture(this, folder + "edit_back.png", engine::Vec2(45, 69));
    if (field == nullptr) return false;
    // Lets setSize stretch the picture to the field's size while its borders keep their shape.
    field->setScale9Enabled(true);
    field->setSize(engine::Size(kFieldWidth, kFieldHeight));
    edit_ = UIEditBox::create("请输入您要修改的昵称", engine::Size(kBoxWidth, kFieldHeight), "Arial", kFontSize);
    if (edit_ == nullptr) return false;
    edit_->setColorSpaceHolder(kPlaceholderColour);
    edit_->setColor(kTypedColour);
    // Anchored at the middle of its left edge, the box runs from -230 to 160 inside a field that
    // runs from -245 to 245. That leaves 15 free on the left and 85 on the right.
    edit_->setAnchorPoint(engine::Vec2(0, 0.5f));
    // A picture's children are placed from its anchor, here its centre.
    edit_->setPosition(engine::Vec2(-230, 0));
    field->addChild(edit_);
    popup_kit::add_picture(this, folder + "label_sex.png", engine::Vec2(-253, -20));
    boy_box_ = add_sex_box(engine::Vec2(-164, -20), "男生", "img_boy.png", boy_hook_);
    girl_box_ = add_sex_box(engine::Vec2(62, -20), "女生", "img_girl.png", girl_hook_);
    if (boy_box_ == nullptr || girl_box_ == nullptr) return false;
    ok_ = popup_kit::add_button(this, folder + "btn_ok.png", engine::Vec2(0, -120), true);
    if (ok_ == nullptr) return false;
    ok_->addTouchEventListener(this, &UIChangeName::on_btn_ok);
    bottom_hint_ = popup_kit::add_picture(this, folder + "img_hint2.png", engine::Vec2(0, 140));
    // The hint is optional: without its picture init still succeeds, unlike with the field, the
    // sex boxes or the OK button. The position given above matters only while it is hidden.
    if (bottom_hint_ != nullptr) {
        const bool shown = get_share_global_data()->have_module(kHintModule);
        bottom_hint_->setVisible(shown);
        if (shown) bottom_hint_->setPosition(engine::Vec2(0, -190));
    }
    // Needs both hooks, so it comes after the sex boxes. Any stored sex other than 0 selects kBoy.
    set_hooks(get_share_global_data()->self_user_data.face_sex != 0 ? kBoy : kGirl);
    return true;
}

// The hook picture comes back through the reference, straight into the caller's member. Since the
// hook carries the choice, a box without one counts as failed; a missing caption or picture is
// tolerated.
UIButtonEx* UIChangeName::add_sex_box(const engine::Vec2& position, const char* caption, const char* picture,
                                      engine::ui::ImageView*& hook) {
    const std::string folder = kFolder;
    UIButtonEx* box = popup_kit::add_button(this, folder + "check_back.png", position, false);
    if (box == nullptr) return nullptr;
    box->addTouchEventListener(this, &UIChangeName::on_btn_item);
    hook = popup_kit::add_picture(box, folder + "check_hook.png", engine::Vec2(0, 0));
    if (hook == nullptr) return nullptr;
    engine::ui::Text* label = popup_kit::add_label(box, caption, kCaptionSize, engine::Vec2(45, 0));
    if (label != nullptr) label->setColor(kCaptionColour);
    popup_kit::add_picture(box, folder + picture, engine::Vec2(95, 0));
    return box;
}

UIChangeName* UIChangeName::Instance() { return UIBaseView::single_instance(g_instance); }

void UIChangeName::ShowChangeName() {
    UIChangeName* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIChangeName::show() {
    // Read from the user data again at each show, so a choice that was ticked but never sent does
    // not survive hiding the popup. The typed text is not touched here.
    set_hooks(get_share_global_data()->self_user_data.face_sex != 0 ? kBoy : kGirl);
    setVisible(true);
}

void UIChangeName::set_hooks(int sex) {
    // Exactly one hook ends up visible, because every value but kBoy counts as girl.
    if (boy_hook_ != nullptr) boy_hook_->setVisible(sex == kBoy);
    if (girl_hook_ != nullptr) girl_hook_->setVisible(sex != kBoy);
}

int UIChangeName::chosen_sex() const { return boy_hook_ != nullptr && boy_hook_->isVisible() ? kBoy : kGirl; }

// Gives the text for the first rule that is broken, or an empty string when the nickname may be
// sent.
std::string UIChangeName::nickname_error(const std::string& text) {
    if (text.empty()) return "昵称不能为空";
    // size() counts UTF-8 bytes, so a common Chinese character weighs three and an ASCII letter
    // one.
    if (text.size() > kMaxNicknameBytes) return "昵称不能超过24个字符";
    if (class_tools::is_special_characters(text)) return "昵称中不允许包含特殊字符";
    // The hall keeps and draws nicknames in GBK: a character it has no code
    // for (an emoji, anything outside the Basic Multilingual Plane) or bytes
    // that are no UTF-8 would be cut from the kept name, so they are refused
    // as special characters before anything is sent.
    if (class_tools::gbk2utf(class_tools::utf2gbk(text), true) != text) return "昵称中不允许包含特殊字符";
    return std::string();
}

void UIChangeName::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    set_hooks(sender == boy_box_ ? kBoy : kGirl);
}

void UIChangeName::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    class_global_data* global = get_share_global_data();
    const std::string text = popup_kit::text_of(edit_);
    const int sex = chosen_sex();
    const uint32_t own_sex = global->self_user_data.face_sex;
    // Compared in UTF-8, the form of the typed text. This stands before nickname_error(), so an
    // unchanged name closes the popup without a request even if it would fail the rules for a new
    // one.
    if (text == class_tools::gbk2utf(global->self_user_data.nickname, true) &&
        own_sex == static_cast<uint32_t>(sex)) {
        setVisible(false);
        return;
    }
    const std::string error = nickname_error(text);
    if (!error.empty()) {
        UIHinting::ShowHinting(error, false);
        return;
    }
    // The tag travels with the call, so the reply is applied to the values that were sent,
    // whatever the field and the hooks show by then.
    change_call_.get(web_api::kChangeNickname, {{"{NEWNICKNAME}", text}, {"{NEWSEX}", sex}}, kChangePolicy,
                     [this](const hall_reply::web_reply& reply) { on_http_change_data(reply); }, sent_tag(sex, text));
}

void UIChangeName::on_http_change_data(const hall_reply::web_reply& reply) {
    if (!reply.success()) {
        // The popup stays open with the typed text, so the user can correct it and tap OK again.
        UIHinting::ShowHinting(reply.resmsg, false);
        return;
    }
    // The widgets' present values are only the fallback; a well-formed tag overwrites both. The
    // tag "0Ann" gives sex 0 and nickname "Ann".
    int sex = chosen_sex();
    std::string nickname = popup_kit::text_of(edit_);
    read_sent_tag(change_call_.tag(), sex, nickname);
    class_global_data* global = get_share_global_data();
    struct_global_user_data& self = global->self_user_data;
    // Nothing is lost in this conversion for a sent name, since nickname_error() let through only
    // text that survives the way to GBK and back.
    self.nickname = class_tools::utf2gbk(nickname);
    self.face_sex = static_cast<uint32_t>(sex);
    global->add_user_right(kRenamedRight);
    // Called after the name, the sex and the right are set, so that it works on the new values.
    global->update_user_data();
    global->request_user_data();
    UIHinting::ShowHinting("昵称性别修改成功", false);
    // self is a reference into the global data, not a copy from before the change, so the list
    // receives the nickname in its stored GBK form.
    global->set_account_to_list(self.account, self.password, self.nickname);
    setVisible(false);
}
