/*
 * Shows an invitation picture and shares the app's invitation to WeChat. on_btn_share notes the
 * server time and calls share_wechat, which picks the picture, link or mini program call by the
 * kind of the app's share entry. The result arrives in on_share_callback, which weighs it against
 * the noted time and shows a success or failure hint.
 */
#include "features/activity/UIInvite.h"

#include "core/class_global_data.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {

UIInvite* g_invite = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const engine::Vec2 kClosePosition(395, 163);
const engine::Vec2 kSharePosition(0, -230);
const char* const kSharePicture = "share.png";
const char* const kShareIcon = "icon.png";
// The placeholders a shared address leaves empty, the longer names first.
const char* const kSecretKeys[] = {"{PASSWORDMD5}", "{PASSWORD}", "{SESSION}"};

// The package number is built from the app id: app 12 reads its files from package 7012.
std::string share_file(const char* name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(UIInvite::kShareBase + global->get_app_id(), name);
}

}  // namespace

UIInvite::~UIInvite() {
    if (g_invite == this) g_invite = nullptr;
}

bool UIInvite::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/invite/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    // The inherited close button gives way to this popup's own one, whose taps go to on_btn_close.
    get_close()->setVisible(false);
    close_button_ = popup_kit::add_button(this, "common/invite/btn_close.png", kClosePosition, false);
    share_ = popup_kit::add_button(this, "common/invite/btn_share.png", kSharePosition, true);
    if (close_button_ == nullptr || share_ == nullptr) return false;
    close_button_->addTouchEventListener(this, &UIInvite::on_btn_close);
    share_->addTouchEventListener(this, &UIInvite::on_btn_share);
    return true;
}

void UIInvite::ShowInvite() {
    UIInvite* popup = UIBaseView::single_instance(g_invite);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

UIInvite* UIInvite::current() {
    return g_invite != nullptr && UIBaseView::is_under_main(g_invite) ? g_invite : nullptr;
}

void UIInvite::show() { setVisible(true); }

void UIInvite::on_btn_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    setVisible(false);
}

bool UIInvite::on_key_back_clicked() {
    setVisible(false);
    return false;
}

void UIInvite::on_btn_share(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // Noted before the share starts, so the time is already right if the answer comes at once.
    share_time_ = static_cast<uint32_t>(get_share_global_data()->get_server_time());
    share_wechat(0, this, java_result_selector(&UIInvite::on_share_callback));
}

std::string UIInvite::make_public_url(const std::string& text) {
    std::string out = text;
    // The keys must go before make_url runs, since it fills in placeholders: "a={PASSWORD}&b=1"
    // reaches it as "a=&b=1".
    for (const char* key : kSecretKeys) out = class_tools::string_replace_key(out, key, "");
    return get_share_global_data()->make_url(out);
}

void UIInvite::share_wechat(int scene, engine::Ref* target, SEL_JavaResult callback) {
    class_global_data* global = get_share_global_data();
    struct_share_data entry;
    // Without an entry the callback is never called, so the tap brings up no hint.
    if (!global->get_share_data(global->get_app_id(), entry)) return;
    const std::string link = make_public_url(global->get_share_address());
    if (entry.kind == kKindPicture) {
        class_tools::share_wechat_image(share_file(kSharePicture), scene, target, callback);
    } else if (entry.kind == kKindLink) {
        class_tools::share_wechat(entry.title, entry.message, share_file(kShareIcon), link, scene, target, callback);
    } else {
        // The page path is handed to others just like the link, so it goes through make_public_url
        // as well.
        class_tools::share_wechat_program(entry.title, entry.message, share_file(kShareIcon), link,
                                          share_file(kSharePicture), entry.username, make_public_url(entry.path),
                                          scene, target, callback);
    }
}

void UIInvite::on_share_callback(int code, void*) {
    const uint32_t now = static_cast<uint32_t>(get_share_global_data()->get_server_time());
    // Unsigned: a clock that went back reads as long ago.
    const uint32_t elapsed = now - share_time_;
    // With code 0 and a tap at 100, an answer at 102 gives 2 and fails, one at 103 succeeds. A
    // clock back at 95 wraps to 4294967291 and also counts as success.
    UIHinting::ShowHinting(code != 0 || elapsed <= kMinShareSeconds ? "分享失败" : "分享成功", false);
}
