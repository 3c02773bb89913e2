/*
 * Runs a share as a chain of steps, each of which either ends it with a result for the script or
 * starts the next. on_screenshot_share() draws the picture and hands it to the host,
 * on_share_callback() looks at the group prop, request_reward() asks the server and
 * on_http_share() books the reward. The prop id is kept in a member between these steps, since the
 * host's answer does not bring it back. Messages to the script go through post_result(), while
 * hints to the player are shown separately.
 */
#include "features/social/UIScreenshot.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/director.h"
#include "engine/value.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
UIScreenshot* g_instance = nullptr;

const char* const kFramePicture = "common/kong.png";
const char* const kShareMessage = "MSM_CALLBACK_SHARE";
const char* const kResultPrefix = "sceenshot:";
const char* const kNoPictureHint = "截图失败，请重试!";
const char* const kShareFailedHint = "微信分享接口调用失败，请重试...";
const char* const kNoWechatHint = "温馨提示：请将战绩截图并分享给好友哦~";
const char* const kTakenHint = "今日奖励已经领取";
// The group prop is active now.
constexpr int kPropActive = 1;
// The reward request: every outcome reaches the handler, which tells the
// script first; only a refusal then toasts its envelope.
const web_policy kRewardPolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::deliver;
    policy.deliver_lost = true;
    return policy;
}();
}  // namespace

// The newest widget takes over the pointer. If a second one is made before the first is destroyed,
// the first one's destructor finds a different pointer and leaves it alone.
UIScreenshot::UIScreenshot() { g_instance = this; }

UIScreenshot::~UIScreenshot() {
    if (g_instance == this) g_instance = nullptr;
}

UIScreenshot* UIScreenshot::create() { return engine::createAutoreleased<UIScreenshot>(); }

UIScreenshot* UIScreenshot::Instance() { return g_instance; }

bool UIScreenshot::init() {
    if (!engine::ui::Layout::init()) return false;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setSize(visible);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    image_view_ = engine::ui::ImageView::create(popup_kit::common_file(kFramePicture));
    if (image_view_ == nullptr) return false;
    image_view_->setScale9Enabled(true);
    image_view_->setSize(engine::Size(kFrameWidth, kFrameHeight));
    image_view_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Centred across and 55 above the middle: a visible size of 1280 by 720 puts the frame's
    // centre at (640, 415).
    image_view_->setPosition(engine::Vec2(visible.width / 2, visible.height / 2 + kFrameRise));
    image_view_->setVisible(false);
    addChild(image_view_);
    return true;
}

void UIScreenshot::post_result(int result) {
    // The number is appended in decimal with its sign, so a result of -4 is sent as
    // "sceenshot:-4".
    get_share_game_observer()->post(kShareMessage, engine::String::create(kResultPrefix + std::to_string(result)));
}

void UIScreenshot::on_screenshot_share(int prop_id, int share_type, std::string) {
    prop_id_ = prop_id;
    // The limit itself is refused: 220059 ends here, 220060 goes on.
    if (prop_id <= kLastPlainProp) {
        post_result(kResultNoPlainProp);
        return;
    }
    const engine::Size size = image_view_->getContentSize();
    // Drawn before the WeChat test, so a build without WeChat also makes the picture and reports
    // -4 when that fails.
    picture_path_ = class_tools::save_screen_shot(image_view_, size.width, size.height);
    if (picture_path_.empty()) {
        post_result(kResultNoPicture);
        UIHinting::ShowHinting(kNoPictureHint, false);
        return;
    }
    if (get_share_global_data()->have_module(kModuleWechat)) {
        // A true return posts nothing yet; the result follows from on_share_callback(), which is
        // handed over here with the widget as its target.
        if (!class_tools::share_wechat_image(picture_path_, share_type, this,
                                             java_result_selector(&UIScreenshot::on_share_callback))) {
            post_result(kResultShareFailed);
            UIHinting::ShowHinting(kShareFailedHint, false);
        }
        return;
    }
    UIHinting::ShowHinting(kNoWechatHint, false);
    post_result(kResultNoWechat);
}

void UIScreenshot::on_share_callback(int, void*) {
    // Decided from the local props, which spares the server a request for a reward already taken.
    if (get_share_global_data()->get_group_prop_state_by_id(static_cast<uint32_t>(prop_id_)) == kPropActive) {
        post_result(kResultTaken);
        return;
    }
    request_reward();
}

void UIScreenshot::request_reward() {
    // The share's prop id goes out twice, as the prop and as the third parameter.
    const bool sent =
        reward_call_.get(web_api::kRule,
                         {{"{PROPID}", prop_id_}, {"{TYPE}", kRuleType}, {"{PARAM3}", prop_id_}, {"{PARAM4}", 0},
                          {"{TARGET}", 0}},
                         kRewardPolicy, [this](const hall_reply::web_reply& reply) { on_http_share(reply); });
    // Without an address nothing is sent; the script still hears that the
    // share has ended, as for a reply that did not come.
    if (!sent) post_result(kResultReplied);
}

void UIScreenshot::on_http_share(const hall_reply::web_reply& reply) {
    // Posted before any test, so the script gets its message for a lost or refused reply too.
    // Those two leave below: a lost one silently, a refused one with its envelope's text.
    post_result(kResultReplied);
    if (reply.kind != hall_reply::reply_kind::answered) return;
    if (!reply.success()) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return;
    }
    class_global_data* global = get_share_global_data();
    int32_t code = 0;
    const Json::Value* code_value = hall_json::member(reply.resdata, "code");
    const bool has_code = code_value != nullptr && code_value->isIntegral() && hall_json::to_int(*code_value, code);
    // Only this bit is looked at: codes 2 and 3 both carry it, 0 and 4 do not. A code that is
    // missing or of the wrong type also goes on to the changes.
    if (has_code && (code & kCodeTaken) != 0) {
        global->request_user_data();
        UIHinting::ShowHinting(kTakenHint, false);
        return;
    }
    const Json::Value* changes = hall_json::member(reply.resdata, "changes");
    // An absent, mistyped or empty list ends the share quietly, with no award display and no
    // reload of the user data.
    if (changes != nullptr && changes->isArray() && !changes->empty()) {
        global->change_group_prop_data_by_list(*changes);
        class_global_web_data::show_award(*changes, true);
        global->request_user_data();
    }
}

void UIScreenshot::on_btn_screenshot(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type == engine::ui::Widget::TouchEventType::ENDED) popup_kit::play_click();
}
