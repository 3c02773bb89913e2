#include "features/exchange/UIExchangeActive.h"

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/tools_json.h"
#include "core/web_reply.h"
#include "features/exchange/treasure_requests.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILoading.h"
#include "ui/kit/popup_support.h"
#include "web/class_global_web_data.h"

namespace {
constexpr const char kTaskData[] = "MSG_WEB_TASK_DATA_UPDATA";
constexpr const char kSelfData[] = "MSG_UPDATE_SELF_DATA";
constexpr const char kFolder[] = "common/exchange/activity/";
constexpr const char kUnaward[] = "btn_task_unaward.png";
constexpr const char kAward[] = "btn_task_award.png";
constexpr const char kTaken[] = "btn_task_alaward.png";
constexpr int kStatusClaimable = 2;
constexpr int kStatusTaken = 4;
constexpr float kFontSize = 18;

const engine::Vec2 kBackPlace(360, 290);
const engine::Vec2 kTipPlace(370, 200);
const engine::Vec2 kFirstRowPlace(134, 150);
const engine::Vec2 kSecondRowPlace(487, 150);
const engine::Vec2 kInviteRowPlace(233, 97);
const engine::Size kInviteRowSize(420, 40);
// Inside a task row, from its centre.
const engine::Vec2 kTaskText(-100, 0);
const engine::Vec2 kTaskTicket(65, 0);
const engine::Vec2 kTaskReward(94, 0);
const engine::Vec2 kTaskClaim(172, 0);
// Inside the invite row, from its centre.
const engine::Vec2 kInviteText(-200, 0);
const engine::Vec2 kInviteTicket(162, 0);
const engine::Vec2 kInviteReward(190, 0);
const engine::Vec2 kInviteClaim(360, 0);
const engine::Vec2 kInviteButton(265, 0);
const engine::Vec2 kReflashButton(440, 0);

constexpr const char kTaskTextPattern[] = "{NAME} {CURR}/{TOTAL}";
constexpr const char kInvitePattern[] = "成功邀请玩家进入游戏 {CURR}/1人(不限次数)";
constexpr const char kTaskReward1[] = "x1";
constexpr const char kInviteReward10[] = "x10";
// Rule reply codes: odd ones fail; even ones from this value on lack invitations.
constexpr int kFewInvitesFrom = 17;
constexpr const char kRuleError[] = "执行错误（1）";
constexpr const char kFewInvites[] = "邀请好友不足，请继续加油！";
constexpr const char kShareTitle[] = "这游戏能免费抢实物好礼，2分钟后开奖还不来看看！";
constexpr const char kSharePath[] = "?inviteid_special={USERID}";

std::string file(const char* name) { return popup_kit::common_file(std::string(kFolder) + name); }

engine::Vec2 inside(engine::ui::Widget* parent, const engine::Vec2& offset) {
    const engine::Size size = parent->getSize();
    return engine::Vec2(size.width / 2 + offset.x, size.height / 2 + offset.y);
}

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }
}  // namespace

UIExchangeActive::UIExchangeActive() {
    get_share_game_observer()->insert_listener(this, &UIExchangeActive::on_update_task_data, kTaskData);
    get_share_game_observer()->insert_listener(this, &UIExchangeActive::on_update_user_data, kSelfData);
}

UIExchangeActive::~UIExchangeActive() {
    get_share_game_observer()->delete_listener(this, kTaskData);
    get_share_game_observer()->delete_listener(this, kSelfData);
}

UIExchangeActive* UIExchangeActive::create() { return engine::createAutoreleased<UIExchangeActive>(); }

bool UIExchangeActive::build_row(task_row& row, const engine::Vec2& place, bool invite) {
    row.back = popup_kit::add_picture(this, std::string(kFolder) + "task_bg.png", place);
    if (row.back == nullptr) return false;
    if (invite) {
        row.back->setScale9Enabled(true);
        row.back->setSize(kInviteRowSize);
    }
    row.text = popup_kit::add_label(row.back, "", kFontSize, inside(row.back, invite ? kInviteText : kTaskText));
    popup_kit::add_picture(row.back, "common/exchange/special_lottery.png",
                           inside(row.back, invite ? kInviteTicket : kTaskTicket));
    row.reward = popup_kit::add_label(row.back, "", kFontSize, inside(row.back, invite ? kInviteReward : kTaskReward));
    row.claim = popup_kit::add_button(row.back, std::string(kFolder) + kUnaward,
                                      inside(row.back, invite ? kInviteClaim : kTaskClaim), true);
    if (row.text == nullptr || row.reward == nullptr || row.claim == nullptr) return false;
    row.text->setAnchorPoint(engine::Vec2(0, 0.5f));
    row.claim_picture = file(kUnaward);
    row.claim->setTouchEnabled(false);
    return true;
}

bool UIExchangeActive::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, std::string(kFolder) + "bgback.png", kBackPlace);
    popup_kit::add_picture(this, std::string(kFolder) + "tip.png", kTipPlace);
    if (!build_row(first_, kFirstRowPlace, false) || !build_row(second_, kSecondRowPlace, false) ||
        !build_row(invite_, kInviteRowPlace, true)) {
        return false;
    }
    first_.claim->addTouchEventListener(this, &UIExchangeActive::on_btn_task_award);
    second_.claim->addTouchEventListener(this, &UIExchangeActive::on_btn_task_award);
    invite_.claim->addTouchEventListener(this, &UIExchangeActive::on_btn_task_rule);
    invite_button_ = popup_kit::add_button(invite_.back, std::string(kFolder) + "btn_task_invite.png",
                                           inside(invite_.back, kInviteButton), true);
    reflash_button_ = popup_kit::add_button(invite_.back, std::string(kFolder) + "btn_reflash.png",
                                            inside(invite_.back, kReflashButton), true);
    if (invite_button_ == nullptr || reflash_button_ == nullptr) return false;
    invite_button_->addTouchEventListener(this, &UIExchangeActive::on_btn_invite);
    reflash_button_->addTouchEventListener(this, &UIExchangeActive::on_btn_reflash);
    return true;
}

void UIExchangeActive::on_item_enter(int) {
    active_ = true;
    reload_task();
}

void UIExchangeActive::on_item_leave() { active_ = false; }

void UIExchangeActive::on_update_task_data(engine::Ref*) {
    if (active_) reload_task();
}

void UIExchangeActive::on_update_user_data(engine::Ref*) {
    if (active_) reload_task();
}

void UIExchangeActive::set_claim(task_row& row, const char* picture, bool touchable) {
    row.claim_picture = file(picture);
    row.claim->loadTextureNormal(row.claim_picture);
    row.claim->setTouchEnabled(touchable);
}

void UIExchangeActive::reload_task() {
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        task_row* row = nullptr;
        if (task.label == kFirstTaskLabel) row = &first_;
        if (task.label == kSecondTaskLabel) row = &second_;
        if (row == nullptr) continue;
        std::string text = class_tools::string_replace_key(kTaskTextPattern, "{NAME}", task.task_name);
        text = class_tools::string_replace_key_with_integer(text, "{CURR}", task.curr_count);
        text = class_tools::string_replace_key_with_integer(text, "{TOTAL}", task.complete_count);
        row->text->setString(text);
        row->reward->setString(kTaskReward1);
        row->claim->setTag(task.task_id);
        if (task.status == kStatusClaimable) {
            set_claim(*row, kAward, true);
        } else if (task.status == kStatusTaken) {
            set_claim(*row, kTaken, false);
        } else {
            set_claim(*row, kUnaward, false);
        }
    }
    const class_global_data* global = get_share_global_data();
    const int64_t invited = global->get_group_prop_value_by_id(kInvitedProp);
    const int64_t rewarded = global->get_group_prop_value_by_id(kRewardedProp);
    invite_.text->setString(
        class_tools::string_replace_key_with_integer(kInvitePattern, "{CURR}", static_cast<int>(invited - rewarded)));
    invite_.reward->setString(kInviteReward10);
    if (invited == rewarded) {
        set_claim(invite_, kUnaward, false);
    } else if (rewarded < invited) {
        set_claim(invite_, kAward, true);
    }
}

void UIExchangeActive::on_btn_task_award(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    auto* button = dynamic_cast<UIButtonEx*>(sender);
    if (button != nullptr) get_share_global_web_data()->request_task_award(button->getTag());
}

void UIExchangeActive::on_btn_task_rule(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    std::string url = get_share_global_data()->make_url(kRuleUrlId);
    url = class_tools::string_replace_key_with_integer(url, "{PROPID}", static_cast<int>(kRewardedProp));
    url = class_tools::string_replace_key_with_integer(url, "{TYPE}", 1);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM3}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{PARAM4}", 0);
    url = class_tools::string_replace_key_with_integer(url, "{TARGET}", 0);
    treasure_requests::send_get(url, this,
                                static_cast<engine::network::SEL_HttpResponse>(&UIExchangeActive::on_http_task_run_rule));
}

void UIExchangeActive::on_http_task_run_rule(engine::network::HttpClient*, engine::network::HttpResponse* response) {
    UILoading::ShowLoading(false, "", true);
    const hall_reply::web_reply reply = hall_reply::read_reply(response);
    if (reply.kind != hall_reply::reply_kind::answered) return;
    if (reply.rescode != hall_reply::kRescodeSuccess) {
        UIHinting::ShowHinting(hall_reply::envelope_text(reply), false);
        return;
    }
    class_global_data* global = get_share_global_data();
    if (hall_json::has_member(reply.resdata, "code")) {
        const int code = hall_json::read_int(reply.resdata, "code");
        if (code % 2 != 0) {
            global->request_user_data();
            UIHinting::ShowHinting(kRuleError, false);
            return;
        }
        if (code >= kFewInvitesFrom) {
            global->request_user_data();
            UIHinting::ShowHinting(kFewInvites, false);
            return;
        }
    }
    const Json::Value* changes = hall_json::member(reply.resdata, "changes");
    if (changes == nullptr || !changes->isArray() || changes->empty()) return;
    global->change_group_prop_data_by_list(*changes);
    UIAward::ShowNewAward(*changes);
    global->request_user_data();
}

void UIExchangeActive::on_btn_invite(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    class_global_data* global = get_share_global_data();
    struct_share_data share;
    if (!global->get_share_data(global->get_app_id(), share)) return;
    const std::string link = global->make_url(global->get_share_address());
    const std::string path = global->make_url(std::string(kSharePath));
    const int package = global->get_resource_id() + global->get_app_id();
    class_tools::share_wechat_program(kShareTitle, "", global->get_common_file(package, "icon.png"), link,
                                      global->get_common_file(package, "share.png"), share.username, path, 0, nullptr,
                                      nullptr);
}

void UIExchangeActive::on_btn_reflash(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    get_share_global_data()->request_user_data();
}
