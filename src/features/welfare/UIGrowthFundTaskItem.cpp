/*
 * Shows the fund's task with its progress and lets the player claim its reward. set_data copies a
 * task into the row and arms the button only when the task is claimable; a tap sends the claim
 * with the task id. The reply updates the shared task data, adds the rewards to the global data,
 * and only then posts the messages that tell other views to reload.
 */
#include "features/welfare/UIGrowthFundTaskItem.h"

#include <cstdlib>
#include <string>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/hall_number.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/welfare/growth_fund.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
using TouchType = engine::ui::Widget::TouchEventType;

// Task states as compared in set_data; a value outside these three, such as 3, leaves the button
// as it was.
constexpr int kStatusRunning = 1;
constexpr int kStatusClaimable = 2;
constexpr int kStatusClaimed = 4;
constexpr int kPercentFull = 100;
// Fund changes of ids above this are props; 1 is the own gold.
constexpr int kLastUserValue = 999;
constexpr int kGold = 1;
const char* const kClaimed = "领取500经验成功";
// The row places itself at this fixed point of its parent in init.
const engine::Vec2 kRowPosition(0, -220);

std::string file(const char* name) { return popup_kit::common_file(std::string("common/growthfund/") + name); }

// Gives the day, 1 to 31; the other parts of the time are fetched only because the call fills them
// all.
int day_of_month() {
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0;
    class_tools::get_current_time(year, month, day, weekday, hour, minute, second);
    return day;
}
}  // namespace

UIGrowthFundTaskItem* UIGrowthFundTaskItem::create() { return engine::createAutoreleased<UIGrowthFundTaskItem>(); }

bool UIGrowthFundTaskItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(file("task_back.png"));
    setPosition(kRowPosition);
    desc_ = engine::ui::Text::create("", "", kTextSize);
    engine::ui::ImageView* bar_back = engine::ui::ImageView::create(file("task_progress_back.png"));
    bar_ = engine::ui::LoadingBar::create(file("task_progress.png"), 0);
    count_ = engine::ui::Text::create("", "", kTextSize);
    button_ = UIButtonEx::create();
    if (desc_ == nullptr || bar_back == nullptr || bar_ == nullptr || count_ == nullptr || button_ == nullptr) {
        return false;
    }
    addChild(desc_);
    bar_back->setPosition(engine::Vec2(-50, -40));
    addChild(bar_back);
    // Bar and count are children of the bar's background, so moving that background moves all
    // three.
    bar_back->addChild(bar_);
    bar_back->addChild(count_);
    button_->setPosition(engine::Vec2(77, -43));
    // Touch stays off until set_data meets a claimable task, so an unfilled row cannot send a
    // claim.
    button_->setTouchEnabled(false);
    button_->addTouchEventListener(this, &UIGrowthFundTaskItem::on_btn_ok);
    addChild(button_);
    return true;
}

void UIGrowthFundTaskItem::set_data(struct_task_data task) {
    task_ = std::move(task);
    desc_->setString(task_.task_desc);
    count_->setString(std::to_string(task_.curr_count) + "/" + std::to_string(task_.complete_count));
    // Whole percent, rounded down: 3 of 8 gives 300 / 8 = 37. A total of 0 gives 0 instead of a
    // division by zero, and the widening comes before the multiplication, as 30000000 times 100
    // would not fit an int.
    const int64_t percent = task_.complete_count == 0
                                ? 0
                                : static_cast<int64_t>(task_.curr_count) * kPercentFull / task_.complete_count;
    bar_->setPercent(static_cast<float>(percent));
    const char* picture = nullptr;
    bool touchable = false;
    switch (task_.status) {
        case kStatusClaimed: picture = "task_btn_has_get.png"; break;
        case kStatusClaimable: {
            picture = "task_btn_can_get.png";
            touchable = true;
            class_global_data* global = get_share_global_data();
            const std::string key = "growth_fund_task_" + std::to_string(static_cast<int>(global->self_user_data.user_id)) + "_" +
                                    std::to_string(task_.task_id);
            // Showing a claimable task stores today's day of the month under a key of user and
            // task, for example growth_fund_task_42_7 with 15. It is written at display time, not
            // when the reward is claimed.
            global->set_config_value(key, day_of_month());
            break;
        }
        case kStatusRunning: picture = "task_btn_can_not_get.png"; break;
        // Description, count and bar are already updated here; the button's picture and touch
        // state stay from the previous call.
        default: return;
    }
    // Keeps the relative path, while the button receives the full one from common_file.
    button_picture_ = std::string("common/growthfund/") + picture;
    button_->loadTextureNormal(popup_kit::common_file(button_picture_));
    button_->setTouchEnabled(touchable);
}

void UIGrowthFundTaskItem::on_btn_ok(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    request_task_award(task_.task_id);
}

void UIGrowthFundTaskItem::request_task_award(int task_id) {
    // The id is also passed as the call's tag, because set_data may put another task into task_
    // before the reply arrives.
    claim_call_.get(web_api::kTaskAward, {{"{TASKID}", task_id}}, growth_fund::kRequestPolicy,
                    [this](const hall_reply::web_reply& r) { on_http_task_award(r); }, std::to_string(task_id));
}

void UIGrowthFundTaskItem::on_http_task_award(const hall_reply::web_reply& reply) {
    // The task the request claimed, whatever the row shows by now.
    const int task_id = std::atoi(claim_call_.tag().c_str());
    // Stores the status the reply gives for that task, ahead of the reload messages, so a row
    // rebuilt by them gets the new state.
    get_share_global_web_data()->update_task_data(task_id, hall_json::read_int(reply.resdata, "status"));
    class_global_data* global = get_share_global_data();
    hall_json::for_each_object(reply.resdata, "fundchange", [global](const Json::Value& change) {
        const int id = hall_json::read_int(change, "fund_id");
        const int count = hall_json::read_int(change, "fund_count");
        if (id > kLastUserValue) {
            const uint32_t prop = static_cast<uint32_t>(id);
            // fund_count is an amount to add, not a new total: 3 held and a change of 5 store 8.
            // The sum is made in 64 bits. Ids from 2 to 999 match neither branch and are passed
            // over.
            global->set_prop_value_by_id(prop, static_cast<int64_t>(global->get_prop_count_by_id(prop)) + count);
        } else if (id == kGold) {
            // The gold held may come from a reply as any 64-bit number.
            global->set_self_gold(hall_number::saturated_add(global->get_self_gold(), static_cast<int64_t>(count)));
        }
    });
    // The 500 in this hint is fixed text and is not taken from the reply's amounts.
    UIHinting::ShowHinting(kClaimed, false);
    class_game_observer* bus = get_share_game_observer();
    // Sent after the loop, when props and gold are both up to date; the last message is for views
    // that show the player's own data.
    bus->post("MSG_GROWTH_FUND_RELOAD", nullptr);
    bus->post("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
    bus->post("MSG_UPDATE_SELF_DATA", nullptr);
}
