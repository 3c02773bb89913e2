/*
 * Derives the day's fortune panel from the running times and values of group props, and lets a
 * draw change those props before its level is read back from them. The reply and the delayed check
 * can come in either order: whichever finds the level ready second shows the result, with late_
 * recording that the check has already passed. Buying looks at the same props and posts the
 * purchase task only for a valid draw that is not yet bought.
 */
#include "features/activity/UIOracleNew.h"

#include <json/value.h>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/value.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {

UIOracleNew* g_oracle_new = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

// Tested as a mask, not as a whole code: 3 & 1 is 1 and counts as refused, while 2 & 1 is 0 and
// passes.
constexpr int kRefusedBit = 1;
// The group-prop data state of a prop that is present, started and not ended.
constexpr int kActive = 1;

bool running(uint32_t id) {
    class_global_data* global = get_share_global_data();
    return global->get_server_time() < global->get_group_prop_endtime_by_id(id);
}

bool active(uint32_t id) {
    struct_prop_info info;
    return get_share_global_data()->get_group_prop_data_by_id(id, info) == kActive;
}

int64_t value_of(uint32_t id) { return get_share_global_data()->get_group_prop_value_by_id(id); }

}  // namespace

UIOracleNew::UIOracleNew() = default;

UIOracleNew::~UIOracleNew() {
    if (g_oracle_new == this) g_oracle_new = nullptr;
}

bool UIOracleNew::init() { return init_layout("common/oracle/btn_buy_new.png"); }

UIOracleNew* UIOracleNew::Instance() { return single_instance(g_oracle_new); }

void UIOracleNew::ShowOracleNew() {
    UIOracleNew* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->setVisible(true);
    popup->on_update_user_data(nullptr);
}

void UIOracleNew::reload_day() {
    if (!running(kPropBought)) {
        show_waiting(true);
        return;
    }
    // An ended draw shows the small prize whatever value the prop still holds; the value is
    // consulted only while the draw runs.
    if (!running(kPropDraw)) {
        show_prize("huode_xiao", "2500金币");
    } else {
        switch (value_of(kPropDraw)) {
            case 0:
            case kLevelOne: show_prize("huode_xiao", "2500金币"); break;
            case kLevelTwo: show_prize("huode_zhong", "5000金币"); break;
            case kLevelThree: show_prize("huode_da", "10000金币"); break;
            // Another level has no prize: the pot stays idle and the amount as it was.
            default: show_prize("daiji", ""); break;
        }
    }
    // A count of 5 gives show_count(true, 5); a count of 4 gives show_count(false, 4).
    const int64_t count = value_of(kPropCount);
    show_count(count == kHintCount, count);
}

void UIOracleNew::request_oracle() {
    play_pot("yao", false);
    // Both are reset before sending: an old late_ would make the reply show its result ahead of
    // the check, and an old level_ would let the check show the previous draw.
    late_ = false;
    level_ = 0;
    send_draw(web_api::kRule, {{"{PROPID}", static_cast<int>(kPropBought)},
                               {"{TYPE}", kRuleType},
                               {"{PARAM3}", 0},
                               {"{PARAM4}", 0},
                               {"{TARGET}", 0}});
    scheduleOnce(&UIOracleNew::schedule_ask_once, kCheckSeconds);
}

void UIOracleNew::on_http_oracle(const hall_reply::web_reply& reply) {
    const Json::Value& data = reply.resdata;
    // A missing or non-integer code counts as 0, so such a reply is handled as accepted.
    const int code = data.isObject() && data.isMember("code") && data["code"].isInt() ? data["code"].asInt() : 0;
    if ((code & kRefusedBit) != 0) {
        UIHinting::ShowHinting("求签失败，请重试", false);
        return;
    }
    if (data.isObject() && data.isMember("changes") && data["changes"].isArray())
        get_share_global_data()->change_group_prop_data_by_list(data["changes"]);
    // The level is read from the prop, not from the reply body, so the changes above must be
    // merged first.
    level_ = static_cast<int>(value_of(kPropDraw));
    // The check has already run and will not fire again for this draw, so the reply calls it
    // directly.
    if (late_) schedule_ask_once(0);
}

void UIOracleNew::schedule_ask_once(float) {
    if (level_ < 1) {
        late_ = true;
        UIHinting::ShowHinting("网络异常，正在请求数据，请稍等!", false);
        return;
    }
    late_ = false;
    const char* movement =
        level_ == kLevelOne ? "xiaoji" : level_ == kLevelTwo ? "zhongji" : level_ == kLevelThree ? "daji" : "";
    show_result(movement);
}

void UIOracleNew::on_btn_buy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    on_real_buy();
}

void UIOracleNew::on_real_buy() {
    if (active(kPropBought)) {
        UIHinting::ShowHinting("今日已购买，请明日再来！", false);
        return;
    }
    const int64_t level = value_of(kPropDraw);
    // The range test keeps a present draw with value 0 from being bought, although reload_day
    // shows that value as the small prize.
    if (active(kPropDraw) && level >= kLevelOne && level <= kLevelThree) {
        get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(kBuyTask));
        return;
    }
    UIHinting::ShowHinting("未求签，购买失败，请登陆后重试！", false);
}
