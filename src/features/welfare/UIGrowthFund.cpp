/*
 * Copies the fund's group props into fields, then paints the popup from them. init_award_info()
 * builds the level rows from the current period's file, reload_data() refreshes the fields and the
 * tick, and reload_layout() draws them together with the web task list. Entering the popup and
 * both bus messages run reload_data() before reload_layout(), because the second reads what the
 * first stored. When the countdown falls below zero the tick stops and a request goes out; a reply
 * with changes updates the props, rebuilds the rows and repeats the two reloads.
 */
#include "features/welfare/UIGrowthFund.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "features/welfare/UIGrowthFundHelp.h"
#include "features/welfare/UIGrowthFundItem.h"
#include "features/welfare/UIGrowthFundTaskItem.h"
#include "features/welfare/growth_fund.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
UIGrowthFund* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kMsgReload = "MSG_GROWTH_FUND_RELOAD";
const char* const kMsgIngotPaid = "MSG_INGOT_PAY_SUCCESS";
constexpr float kBarWidth = 260;
constexpr float kBarHeight = 22;
constexpr float kExperienceSize = 18;
constexpr float kCountdownSize = 20;
// Experience within a level is shown out of 1000, so dividing by ten gives the bar's percent: 450
// fills 45.
constexpr float kTenthsPerPercent = 10;
// Half of kRowHeight, the distance from a row's edge to its centre; the two must change together.
constexpr float kRowHalf = 35;
const engine::Color3B kWhite(255, 255, 255);
// The level badge's label sits at (4, 1), moved to (1, 1) for the narrow
// digits of levels 1 and 11.
const engine::Vec2 kBadgeWide(4, 1);
const engine::Vec2 kBadgeNarrow(1, 1);
const engine::Vec2 kTaskRowX[UIGrowthFund::kTaskRows] = {engine::Vec2(-290, -220), engine::Vec2(0, -220),
                                                         engine::Vec2(290, -220)};

std::string file(const char* name) { return popup_kit::common_file(std::string("common/growthfund/") + name); }

// Returns null when the label can't be made, which init() turns into its own failure. The position
// is relative to the parent.
engine::ui::Text* add_text(engine::Node* parent, float size, const engine::Vec2& at) {
    engine::ui::Text* label = engine::ui::Text::create("", "", size);
    if (label == nullptr) return nullptr;
    label->setColor(kWhite);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}
}  // namespace

UIGrowthFund::UIGrowthFund() {
    listening_.listen(kMsgReload, &UIGrowthFund::on_update_reload);
    listening_.listen(kMsgIngotPaid, &UIGrowthFund::on_update_pay_success);
}

UIGrowthFund::~UIGrowthFund() {
    if (g_instance == this) g_instance = nullptr;
}

UIGrowthFund* UIGrowthFund::Instance() { return UIBaseView::single_instance(g_instance); }

void UIGrowthFund::ShowGrowthFund() {
    UIGrowthFund* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIGrowthFund::show() { setVisible(true); }

bool UIGrowthFund::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// Any missing widget checked here ends the setup with false, so the reload methods can use the
// labels, bar, list and task rows without null checks once it has succeeded.
bool UIGrowthFund::init() {
    if (!UIPopups::init()) return false;
    loadTexture(file("back.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->loadTextureNormal(file("close_btn.png"));
    get_close()->setPosition(engine::Vec2(447, 243));
    popup_kit::add_picture(this, "common/growthfund/low_title.png", engine::Vec2(-242, 169));
    popup_kit::add_picture(this, "common/growthfund/height_title.png", engine::Vec2(242, 169));
    popup_kit::add_picture(this, "common/growthfund/award_title.png", engine::Vec2(396, 185));
    popup_kit::add_picture(this, "common/growthfund/back2.png", engine::Vec2(0, -16));
    engine::ui::ImageView* badge = popup_kit::add_picture(this, "common/growthfund/level.png", engine::Vec2(-108, 248));
    level_label_ = engine::ui::TextBMFont::create("", file("font/level.fnt"));
    if (badge == nullptr || level_label_ == nullptr) return false;
    level_label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    level_label_->setPosition(kBadgeWide);
    badge->addChild(level_label_);

    engine::ui::ImageView* bar_back =
        popup_kit::add_picture(this, "common/growthfund/progress_back.png", engine::Vec2(66, 249));
    bar_ = engine::ui::LoadingBar::create(file("progress.png"), 0);
    if (bar_back == nullptr || bar_ == nullptr) return false;
    bar_back->setScale9Enabled(true);
    bar_back->setSize(engine::Size(kBarWidth, kBarHeight));
    bar_->setScale9Enabled(true);
    bar_->setSize(engine::Size(kBarWidth, kBarHeight));
    bar_back->addChild(bar_);
    experience_label_ = add_text(bar_back, kExperienceSize, engine::Vec2(0, 0));
    countdown_ = add_text(bar_back, kCountdownSize, engine::Vec2(245, -15));
    if (experience_label_ == nullptr || countdown_ == nullptr) return false;

    list_ = engine::ui::ScrollView::create();
    if (list_ == nullptr) return false;
    list_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list_->setClippingEnabled(true);
    list_->setAnchorPoint(engine::Vec2(0, 0));
    list_->setSize(engine::Size(kListWidth, kListHeight));
    list_->setInnerContainerSize(list_->getSize());
    list_->setPosition(engine::Vec2(-450, -166));
    addChild(list_);

    lock_ = popup_kit::add_button(this, "common/growthfund/lock.png", engine::Vec2(240, -10), true);
    if (lock_ == nullptr) return false;
    lock_->addTouchEventListener(this, &UIGrowthFund::on_btn_lock);

    for (int i = 0; i < kTaskRows; ++i) {
        tasks_[i] = UIGrowthFundTaskItem::create();
        if (tasks_[i] == nullptr) return false;
        tasks_[i]->setPosition(kTaskRowX[i]);
        addChild(tasks_[i]);
    }
    // Comes after list_ is made, because the rows are added to it and its inner height is set from
    // their count.
    init_award_info();
    return true;
}

// Picks the file by the period prop, so that prop must be up to date before the call. An empty or
// unparsable file leaves both award lists empty: the list then shows no rows and keeps its plain
// height of 300.
void UIGrowthFund::init_award_info() {
    low_awards_.clear();
    high_awards_.clear();
    rows_.clear();
    class_global_data* global = get_share_global_data();
    const int64_t period = global->get_group_prop_value_by_id(growth_fund::kPropPeriod);
    const std::string name = "common/growthfund/growthfund_" + std::to_string(period) + ".json";
    const std::string text = class_tools::get_file_data(global->get_common_file(kConfigPackage, name));
    Json::Value document;
    if (!text.empty() && parse_json_text(text, document)) {
        growth_fund::award_lists awards = growth_fund::read_awards(document);
        low_awards_ = std::move(awards.low);
        high_awards_ = std::move(awards.high);
    }

    // rows_ holds plain pointers to these children and was emptied above, so no pointer to a
    // removed row stays behind.
    list_->removeAllChildren();
    const size_t count = low_awards_.size();
    const float height = std::max(kListHeight, kRowHeight * static_cast<float>(count));
    list_->setInnerContainerSize(engine::Size(kListWidth, height));
    // The low tier decides the number of rows. A level without a high-tier entry gets an empty
    // list, and high-tier entries past the low tier's end are not shown.
    for (size_t n = 0; n < count; ++n) {
        UIGrowthFundItem* row = UIGrowthFundItem::create();
        if (row == nullptr) break;
        const float x = static_cast<float>(static_cast<int>(kListWidth / 2));
        // Rows are placed from the top down, with y counted from the bottom. Ten rows give a
        // height of 700, the first centred at 665 and the last at 35; three rows keep the height
        // at 300 and start at 265.
        const float y = static_cast<float>(static_cast<int>(height - kRowHalf - kRowHeight * static_cast<float>(n)));
        row->setPosition(engine::Vec2(x, y));
        const std::vector<int> high = n < high_awards_.size() ? high_awards_[n] : std::vector<int>();
        row->set_data(low_awards_[n], high, static_cast<int>(n) + 1);
        list_->addChild(row);
        rows_.push_back(row);
    }
}

// Refreshes the fields only; apart from the countdown nothing on screen changes until
// reload_layout() runs.
void UIGrowthFund::reload_data() {
    class_global_data* global = get_share_global_data();
    const growth_fund::level_state state =
        growth_fund::level_of(global->get_group_prop_value_by_id(growth_fund::kPropExperience));
    level_ = state.level;
    experience_ = state.within;
    low_claimed_ = static_cast<int>(global->get_group_prop_value_by_id(growth_fund::kPropLowClaimed));
    high_claimed_ = static_cast<int>(global->get_group_prop_value_by_id(growth_fund::kPropHighClaimed));
    unlocked_ = global->get_group_prop_value_by_id(growth_fund::kPropUnlocked) == 1;
    // Negative once the period's end has passed, which is what on_update_time() tests for.
    seconds_left_ = static_cast<int32_t>(global->get_group_prop_endtime_by_id(growth_fund::kPropPeriodEnd) -
                                         global->get_server_time());
    // The tick must start before the direct call below. If the period is already over, that call
    // stops the tick again and sends the reload; in the reverse order the tick would survive and
    // send it a second time. Otherwise the call shows the countdown at once rather than a second
    // later.
    start_tick();
    on_update_time(0);
}

void UIGrowthFund::reload_layout() {
    if (level_ == 2 || level_ == 3) {
        level_label_->setPosition(kBadgeWide);
    } else if (level_ == 1 || level_ == 11) {
        level_label_->setPosition(kBadgeNarrow);
    }
    level_label_->setString(std::to_string(level_));
    bar_->setPercent(static_cast<float>(experience_) / kTenthsPerPercent);
    experience_label_->setString(std::to_string(experience_) + "/1000");

    for (size_t n = 0; n < rows_.size(); ++n) rows_[n]->set_item_status(static_cast<int>(n) + 1);
    // Hides the buttons of every row first, as the level may have moved on since the last call and
    // the old row would keep its button.
    for (UIGrowthFundItem* row : rows_) {
        row->set_btn_display(false);
        row->set_btn_all_display(false);
    }
    // Levels count from 1 and rows_ from 0, so level 3 uses rows_[2]. Level 0, or a level past the
    // last row, shows no claim button.
    if (level_ != 0 && static_cast<size_t>(level_) <= rows_.size()) {
        UIGrowthFundItem* row = rows_[static_cast<size_t>(level_) - 1];
        switch (growth_fund::button_for(level_, low_claimed_, high_claimed_, unlocked_)) {
            case growth_fund::claim_button::claim: row->set_btn_display(true); break;
            case growth_fund::claim_button::claim_all: row->set_btn_all_display(true); break;
            case growth_fund::claim_button::none: break;
        }
    }
    lock_->setVisible(!unlocked_);
    list_->setInnerContainerPosition(engine::Vec2(0, growth_fund::list_y(level_)));

    // Takes the first three tasks with the fund's label, in list order; the break keeps next
    // inside tasks_. With fewer matches the remaining rows are left untouched.
    int next = 0;
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        if (task.label != growth_fund::kTaskLabel) continue;
        tasks_[next]->set_data(task);
        if (++next == kTaskRows) break;
    }
}

// The flag keeps repeated reloads from scheduling the tick twice.
void UIGrowthFund::start_tick() {
    if (ticking_) return;
    ticking_ = true;
    schedule(&UIGrowthFund::on_update_time, kTickSeconds);
}

void UIGrowthFund::stop_tick() {
    if (!ticking_) return;
    ticking_ = false;
    unschedule(&UIGrowthFund::on_update_time);
}

// Shows the value, then lowers it, so zero is still displayed. Starting from 2, successive calls
// show 2, 1 and 0, and the fourth finds -1 and asks for the new period. Stopping first keeps an
// expired countdown from sending a request every second.
void UIGrowthFund::on_update_time(float) {
    if (seconds_left_ < 0) {
        stop_tick();
        on_arrival_time_reload();
        return;
    }
    countdown_->setString(growth_fund::countdown_text(seconds_left_));
    --seconds_left_;
}

void UIGrowthFund::on_arrival_time_reload() {
    reload_call_.get(web_api::kRule,
                     {{"{PROPID}", growth_fund::kPropRule},
                      {"{TYPE}", growth_fund::kRulePeriodReload},
                      {"{PARAM3}", 0},
                      {"{PARAM4}", 0},
                      {"{TARGET}", 0}},
                     growth_fund::kRequestPolicy,
                     [this](const hall_reply::web_reply& r) { on_http_arrival_time_reload(r); });
}

// A reply without a non-empty "changes" array leaves props and rows as they are. The tick, stopped
// on expiry, then stays off until the next reload_data().
void UIGrowthFund::on_http_arrival_time_reload(const hall_reply::web_reply& reply) {
    const Json::Value* changes = hall_json::member(reply.resdata, "changes");
    if (changes == nullptr || !changes->isArray() || changes->empty()) return;
    // The props go first: init_award_info() reads the period from them and reload_data() the rest.
    // The rows must exist before reload_layout() sets their status and buttons.
    get_share_global_data()->change_group_prop_data_by_list(*changes);
    init_award_info();
    reload_data();
    reload_layout();
}

void UIGrowthFund::on_btn_lock(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    UIGrowthFundHelp::ShowGrowthFundHelp();
}

void UIGrowthFund::on_update_reload(engine::Ref*) {
    reload_data();
    reload_layout();
}

void UIGrowthFund::on_update_pay_success(engine::Ref*) {
    reload_data();
    reload_layout();
}

// Restarts the tick that the last leave stopped and picks up task list changes that came without a
// bus message.
void UIGrowthFund::on_enter_start() {
    UIPopups::on_enter_start();
    reload_data();
    reload_layout();
}

void UIGrowthFund::on_leave_finish() {
    UIPopups::on_leave_finish();
    stop_tick();
}
