/*
 * Works out the day's fortune panel by comparing the end times of timed statuses with the server
 * time, and runs the draw as a web request followed by one delayed check. request_oracle clears
 * level_, sends the draw and starts the timer; on_http_oracle stores the level from the reply, and
 * schedule_ask_once turns it into a result. The reply handler shows nothing itself, so the result
 * depends on the level having arrived before the check.
 */
#include "features/activity/UIOracle.h"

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

UIOracle* g_oracle = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

// A timed status runs while the server time is before its end time.
bool running(uint32_t id) {
    class_global_data* global = get_share_global_data();
    return global->get_server_time() < global->get_group_prop_endtime_by_id(id);
}

}  // namespace

UIOracle::UIOracle() = default;

UIOracle::~UIOracle() {
    if (g_oracle == this) g_oracle = nullptr;
}

bool UIOracle::init() { return init_layout("common/oracle/btn_buy.png"); }

UIOracle* UIOracle::Instance() { return single_instance(g_oracle); }

void UIOracle::ShowOracle() {
    UIOracle* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIOracle::reload_day() {
    if (!running(kStatusBought)) {
        show_waiting(false);
        return;
    }
    // High is tested before middle, so high wins if both run. With neither running, a bought day
    // falls through to the small prize without a further status test.
    if (running(kStatusHigh)) {
        show_prize("huode_da", "10000金币");
    } else if (running(kStatusMiddle)) {
        show_prize("huode_zhong", "5000金币");
    } else {
        show_prize("huode_xiao", "2500金币");
    }
    show_count(running(kStatusHint), get_share_global_data()->get_prop_count_by_id(kCountProp));
}

void UIOracle::request_oracle() {
    play_pot("yao", false);
    // Cleared before sending, so the level of an earlier draw cannot pass the check as the new
    // result.
    level_ = 0;
    send_draw(web_api::kOracleDraw, {});
    scheduleOnce(&UIOracle::schedule_ask_once, kCheckSeconds);
}

void UIOracle::on_http_oracle(const hall_reply::web_reply& reply) {
    // A reply without an integer level leaves level_ at 0, which the check treats as no answer.
    const Json::Value& data = reply.resdata;
    if (data.isObject() && data.isMember("level") && data["level"].isInt()) level_ = data["level"].asInt();
}

void UIOracle::schedule_ask_once(float) {
    // No level by now: the buttons stay untouchable until the day is shown again.
    if (level_ < 1) return;
    // Level one is the top prize here, the reverse of UIOracleNew, where it gives "xiaoji".
    const char* movement = level_ == kLevelOne ? "daji" : level_ == kLevelTwo ? "zhongji" : level_ == kLevelThree ? "xiaoji" : "";
    show_result(movement);
}

void UIOracle::on_btn_buy(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(kBuyTask));
}
