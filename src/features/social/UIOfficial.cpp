/*
 * Shows the reward popup and carries a claim from the tap to the payout. Opening goes through
 * ShowOfficial() to show(), which reads the claim state from the local group props. A tap sends
 * one rule request, and on_http_award() then either toasts a reason or switches to the claimed
 * picture and books the changes. The button and the picture share one position, and show_claimed()
 * is what keeps just one of them visible.
 */
#include "features/social/UIOfficial.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/social/UIOfficialItem.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
UIOfficial* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kBackPicture = "common/official/back.png";
const char* const kClosePicture = "common/official/btn_close.png";
const char* const kClaimPicture = "common/official/btn_get_award.png";
const char* const kClaimedPicture = "common/official/award_end.png";
const engine::Vec2 kCloseAt(350, 100);
const engine::Vec2 kClaimAt(80, -140);
// The claim: a refusal toasts its envelope, a lost reply shows nothing.
const web_policy kClaimPolicy;

// The fixed rewards, from left to right.
struct reward_item {
    int prop_id;
    const char* count;
    float x;
};
const reward_item kRewards[] = {
    {1, "1000", 0},
    {1002, "10", 130},
    {1043, "5", 260},
};
}  // namespace

UIOfficial::~UIOfficial() {
    // The comparison keeps the pointer when it already names another popup.
    if (g_instance == this) g_instance = nullptr;
}

UIOfficial* UIOfficial::Instance() {
    // A popup that is no longer under the main layer counts as none, even while the pointer is
    // still set.
    return g_instance != nullptr && UIBaseView::is_under_main(g_instance) ? g_instance : nullptr;
}

void UIOfficial::ShowOfficial() {
    UIOfficial* popup = UIBaseView::single_instance(g_instance);
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

bool UIOfficial::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBackPicture));
    get_close()->loadTextureNormal(popup_kit::common_file(kClosePicture));
    get_close()->setPosition(kCloseAt);
    claim_ = popup_kit::add_button(this, kClaimPicture, kClaimAt, true);
    claimed_ = popup_kit::add_picture(this, kClaimedPicture, kClaimAt);
    if (claim_ == nullptr || claimed_ == nullptr) return false;
    claim_->addTouchEventListener(this, &UIOfficial::on_btn_get_award);
    // One item that cannot be made fails the whole popup.
    for (const reward_item& reward : kRewards) {
        UIOfficialItem* item = UIOfficialItem::create();
        if (item == nullptr) return false;
        item->set_data(reward.prop_id, reward.count);
        item->setPosition(engine::Vec2(reward.x, 0));
        addChild(item);
    }
    return true;
}

bool UIOfficial::is_claimed() {
    class_global_data* global = get_share_global_data();
    auto found = global->prop_map.find(kAwardPropId);
    // A player without the prop has not claimed. The comparison below is strict: with an end time
    // of 1000 the reward is taken at 999 and free again at 1000.
    if (found == global->prop_map.end()) return false;
    return global->get_server_time() < found->second.end_time;
}

void UIOfficial::show_claimed(bool claimed) {
    claim_->setVisible(!claimed);
    claimed_->setVisible(claimed);
}

void UIOfficial::show() {
    setVisible(true);
    // Worked out at each opening, because the hidden popup is reused and the end time may have
    // passed since.
    show_claimed(is_claimed());
}

void UIOfficial::on_btn_get_award(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    // One request at a time: a tap waits for the reply.
    if (claim_call_.pending()) return;
    popup_kit::play_click();
    request_award();
}

void UIOfficial::request_award() {
    claim_call_.get(web_api::kRule,
                    {{"{PROPID}", kAwardPropId}, {"{TYPE}", kRuleType}, {"{PARAM3}", 0}, {"{PARAM4}", 0},
                     {"{TARGET}", 0}},
                    kClaimPolicy, [this](const hall_reply::web_reply& reply) { on_http_award(reply); });
}

void UIOfficial::on_http_award(const hall_reply::web_reply& reply) {
    class_global_data* global = get_share_global_data();
    int32_t code = 0;
    const Json::Value* code_value = hall_json::member(reply.resdata, "code");
    // A code that is missing, not integral or not convertible counts as no code, and neither bit
    // test applies.
    const bool has_code = code_value != nullptr && code_value->isIntegral() && hall_json::to_int(*code_value, code);
    // The error bit is tested before the taken bit: code 3 shows the error, code 2 the taken hint,
    // and code 0 goes on to the reward.
    if (has_code && (code & kCodeError) != 0) {
        global->request_user_data();
        UIHinting::ShowHinting("执行错误（1）", false);
        return;
    }
    if (has_code && (code & kCodeTaken) != 0) {
        global->request_user_data();
        UIHinting::ShowHinting("今日奖励已经领取", false);
        return;
    }
    // The switch does not depend on the list below: a reply without changes still shows the
    // claimed picture, but opens no award display.
    show_claimed(true);
    const Json::Value* changes = hall_json::member(reply.resdata, "changes");
    if (changes != nullptr && changes->isArray() && !changes->empty()) {
        // The local props are updated first, then the award is shown and the full user data asked
        // for.
        global->change_group_prop_data_by_list(*changes);
        class_global_web_data::show_award(*changes, true);
        global->request_user_data();
    }
}
