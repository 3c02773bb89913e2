/*
 * Draws the activity page: a sideways row of period cells, two task rows and an invite row. The
 * cells come from a pool, and update_panel draws and places them; reload_task fills the rows from
 * the shared web and user data, on entering the page and again on either data message while it is
 * active. Claims go out from the row buttons, and the invite claim's reply comes back to
 * on_http_task_run_rule, which shows the award. A cell builds the parts for all statuses once, and
 * draw_loot_data then shows those that fit its record.
 */
#include "features/exchange/UIExchangeActive.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/ui/scroll_view.h"
#include "features/activity/UIInvite.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"
#include "web/UIWebImage.h"
#include "web/class_global_web_data.h"

namespace {
using engine::Color3B;
using engine::Vec2;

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
// The claim's rule request: no overlay; a lost reply says nothing, a refused
// one "%s(%d)".
const web_policy kRulePolicy = [] {
    web_policy policy;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

// Gives the resolved path, for engine calls that load a texture or font themselves. The popup_kit
// helpers are passed the short path instead.
std::string file(const char* name) { return popup_kit::common_file(std::string(kFolder) + name); }

// A child widget's place inside a picture or button, given from the parent's
// centre: widgets place their child widgets from their anchor point, which
// is the centre for pictures and buttons.
engine::Vec2 inside(engine::ui::Widget*, const engine::Vec2& offset) { return offset; }

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

// ---- the period cell's look ----
constexpr const char kCellBack[] = "itemback.png";
constexpr const char kCellStakes[] = "已抢{NUM}次";
constexpr const char kCellMyStakes[] = "我已抢{NUM}次";
constexpr const char kCongratulation[] = "恭喜获奖玩家";
const Color3B kCellTitleColour(255, 255, 255);
const Color3B kCellDrawnTitleColour(117, 63, 41);
const Color3B kCellCountdownColour(161, 90, 37);
const Color3B kCellStartColour(168, 88, 66);
const Color3B kCellMyStakesColour(157, 76, 54);
const Color3B kCellCongratulationColour(238, 101, 41);
const Color3B kCellNicknameColour(117, 63, 48);
// The first cell's centre in the period row; the next ones follow to the right.
const Vec2 kFirstCellCentre(115, 140);
constexpr float kCellTitleSize = 21;
constexpr float kCellCountdownSize = 19;
constexpr float kCellStartSize = 19;
constexpr float kCellStakesSize = 18;
constexpr float kCellCongratulationSize = 20;
constexpr float kCellNicknameSize = 20;
constexpr float kCellPrizeScale = 0.8f;
constexpr float kCellDrawingScale = 0.7f;
constexpr int kCellFrontZOrder = 10;
constexpr int kCellStakesZOrder = 11;
constexpr int kCellOwnFaceSide = 40;
constexpr int kCellWinnerFaceSide = 60;
constexpr int kCellNicknameWidth = 120;
// Places from the cell's centre, or from the centre of the picture that
// holds them.
const Vec2 kCellTitlePlace(0, 109);
const Vec2 kCellCountdownPlace(0, 75);
constexpr float kCellHoursX = -49;
constexpr float kCellMinutesX = 0;
constexpr float kCellSecondsX = 49;
const Vec2 kCellStartPlace(0, 76);
const Vec2 kCellPrizePlace(0, 20);
const Vec2 kCellDrawnPrizePlace(0, 40);
const Vec2 kCellStakesWithOwnPlace(0, -8);
const Vec2 kCellStakesPlace(0, -40);
const Vec2 kCellMyStakesPlace(15, -42);
const Vec2 kCellMyFaceInPanel(-70, 0);
const Vec2 kCellMyLabelInPanel(0, -1);
const Vec2 kCellStakeButtonPlace(0, -98);
const Vec2 kCellTicketInButton(-58, 3);
const Vec2 kCellCostInButton(-20, 0);
const Vec2 kCellDrawingPlace(5, -95);
const Vec2 kCellUnstartPlace(0, -95);
const Vec2 kCellCongratulationInShade(0, -25);
const Vec2 kCellWinnerInShade(0, -70);
const Vec2 kCellNicknameInShade(0, -110);

engine::ui::Text* cell_label(engine::ui::Widget* parent, float size, const Color3B& colour, const Vec2& offset) {
    engine::ui::Text* label = popup_kit::add_label(parent, "", size, inside(parent, offset));
    if (label != nullptr) label->setColor(colour);
    return label;
}

engine::ui::ImageView* cell_picture(engine::ui::Widget* parent, const char* name, const Vec2& offset) {
    return popup_kit::add_picture(parent, std::string(kFolder) + name, inside(parent, offset));
}

// A child of the picture that holds it, placed from the picture's centre.
void add_inside(engine::ui::Widget* parent, engine::Node* child, const Vec2& offset) {
    child->setPosition(inside(parent, offset));
    parent->addChild(child);
}
}  // namespace

// ---- one period cell -------------------------------------------------------------------------

UIExchangeActiveItem* UIExchangeActiveItem::create() { return engine::createAutoreleased<UIExchangeActiveItem>(); }

// Builds the parts for every status at once, so that a pooled cell can later change from one
// status to another without new widgets. The null tests stand between the groups because the
// second group hangs its labels on countdown_, my_stakes_ and other pictures of the first. After a
// false return the cell is only partly built and must not be drawn.
bool UIExchangeActiveItem::init() {
    if (!loot_cell::init()) return false;
    const std::string back = file(kCellBack);
    loadTextures(back, back, back);
    // If the picture gave the button no width, a fixed size is set; adapting to the content is
    // turned off first, or the texture's size would rule over it.
    if (getSize().width <= 0) {
        ignoreContentAdaptWithSize(false);
        setSize(engine::Size(kWidth, kHeight));
    }
    title_ = cell_label(this, kCellTitleSize, kCellTitleColour, kCellTitlePlace);
    countdown_ = cell_picture(this, "time_bg.png", kCellCountdownPlace);
    start_text_ = cell_label(this, kCellStartSize, kCellStartColour, kCellStartPlace);
    prize_ = engine::ui::ImageView::create();
    stakes_ = cell_picture(this, "img_puts_bg.png", kCellStakesPlace);
    my_stakes_ = cell_picture(this, "my_put_bg.png", kCellMyStakesPlace);
    stake_button_ = popup_kit::add_button(this, std::string(kFolder) + "btn_put.png", inside(this, kCellStakeButtonPlace),
                                          false);
    drawing_ = cell_picture(this, "status_opening.png", kCellDrawingPlace);
    unstart_ = cell_picture(this, "status_unstart.png", kCellUnstartPlace);
    drawn_shade_ = cell_picture(this, "shader_end.png", Vec2(0, 0));
    if (title_ == nullptr || countdown_ == nullptr || start_text_ == nullptr || prize_ == nullptr ||
        stakes_ == nullptr || my_stakes_ == nullptr || stake_button_ == nullptr || drawing_ == nullptr ||
        unstart_ == nullptr || drawn_shade_ == nullptr) {
        return false;
    }
    // The title and the prize share order 10; the stake count takes 11 so that it lies over the
    // prize picture where the two overlap.
    title_->setLocalZOrder(kCellFrontZOrder);
    prize_->setScale(kCellPrizeScale);
    prize_->setPosition(inside(this, kCellPrizePlace));
    addChild(prize_, kCellFrontZOrder);
    stakes_->setLocalZOrder(kCellStakesZOrder);
    drawing_->setScale(kCellDrawingScale);

    // The three labels sit inside the countdown picture, so they show and hide with it and
    // set_ui_by_data needs to switch only the parent.
    hours_ = cell_label(countdown_, kCellCountdownSize, kCellCountdownColour, Vec2(kCellHoursX, 0));
    minutes_ = cell_label(countdown_, kCellCountdownSize, kCellCountdownColour, Vec2(kCellMinutesX, 0));
    seconds_ = cell_label(countdown_, kCellCountdownSize, kCellCountdownColour, Vec2(kCellSecondsX, 0));
    stakes_label_ = UILabelEx::create();
    my_face_ = UIUserFace::create();
    my_label_ = cell_label(my_stakes_, kCellStakesSize, kCellMyStakesColour, kCellMyLabelInPanel);
    if (hours_ == nullptr || minutes_ == nullptr || seconds_ == nullptr || stakes_label_ == nullptr ||
        my_face_ == nullptr || my_label_ == nullptr) {
        return false;
    }
    stakes_label_->setFontSize(kCellStakesSize);
    add_inside(stakes_, stakes_label_, Vec2(0, 0));
    add_inside(my_stakes_, my_face_, kCellMyFaceInPanel);

    stake_cost_ = engine::ui::TextBMFont::create("", file("fnt_put.fnt"));
    if (popup_kit::add_picture(stake_button_, "common/exchange/special_lottery.png",
                               inside(stake_button_, kCellTicketInButton)) == nullptr ||
        stake_cost_ == nullptr) {
        return false;
    }
    add_inside(stake_button_, stake_cost_, kCellCostInButton);

    engine::ui::Text* congratulation =
        cell_label(drawn_shade_, kCellCongratulationSize, kCellCongratulationColour, kCellCongratulationInShade);
    winner_face_ = UIUserFace::create();
    winner_name_ = UILabelEx::create();
    if (congratulation == nullptr || winner_face_ == nullptr || winner_name_ == nullptr) return false;
    congratulation->setString(kCongratulation);
    add_inside(drawn_shade_, winner_face_, kCellWinnerInShade);
    winner_name_->setFontSize(kCellNicknameSize);
    winner_name_->setColor(kCellNicknameColour);
    add_inside(drawn_shade_, winner_name_, kCellNicknameInShade);

    listen_taps(stake_button_);
    // Hides the parts of the other statuses from the start; otherwise all the pictures would lie
    // visible on top of each other until the first draw.
    set_ui_by_data(shown_status_);
    return true;
}

// Everything that depends on the status is hidden first, then the parts for one status are shown.
// A cell that goes from running to drawn therefore loses its countdown and stake button without a
// case for that change. An unknown status leaves the title and the prize visible with none of
// these parts.
void UIExchangeActiveItem::set_ui_by_data(int status) {
    countdown_->setVisible(false);
    start_text_->setVisible(false);
    stakes_->setVisible(false);
    my_stakes_->setVisible(false);
    stake_button_->setVisible(false);
    drawing_->setVisible(false);
    unstart_->setVisible(false);
    drawn_shade_->setVisible(false);
    switch (status) {
        case struct_exchange_loot::kStatusRunning:
            countdown_->setVisible(true);
            stakes_->setVisible(true);
            my_stakes_->setVisible(record_.my_puts > 0);
            stake_button_->setVisible(true);
            break;
        case struct_exchange_loot::kStatusNotStarted:
            start_text_->setVisible(true);
            unstart_->setVisible(true);
            break;
        case struct_exchange_loot::kStatusEnded:
            drawing_->setVisible(true);
            break;
        case struct_exchange_loot::kStatusDrawn:
            drawn_shade_->setVisible(true);
            break;
        default:
            break;
    }
}

// A cell can be drawn again with changed data, so the title colour and the prize and stake
// positions are set for both cases, not only for the special one.
void UIExchangeActiveItem::draw_loot_data() {
    // update_panel groups the cells by shown_status_, so this copy has to be made before it
    // compares.
    shown_status_ = record_.status;
    set_ui_by_data(shown_status_);
    class_global_data* global = get_share_global_data();
    const bool drawn = record_.status == struct_exchange_loot::kStatusDrawn;
    title_->setString(record_.name);
    title_->setColor(drawn ? kCellDrawnTitleColour : kCellTitleColour);
    set_now_time();
    start_text_->setString(loot_records::start_text(record_.start_time));
    prize_->loadTexture(global->get_prop_filename_by_id(static_cast<uint32_t>(record_.logo)));
    // A drawn period lifts the prize from y 20 to y 40, leaving more room for the winner's part
    // below.
    prize_->setPosition(inside(this, drawn ? kCellDrawnPrizePlace : kCellPrizePlace));

    stakes_label_->setString(class_tools::string_replace_key_with_integer(kCellStakes, "{NUM}", record_.puted_count));
    // With 3 own stakes in a running period the total moves up to y -8 and the own panel appears
    // at y -42. With none the total sits at y -40, nearly the panel's place, so both positions
    // must follow this one test.
    const bool own = record_.my_puts > 0 && record_.status == struct_exchange_loot::kStatusRunning;
    stakes_->setPosition(inside(this, own ? kCellStakesWithOwnPlace : kCellStakesPlace));
    my_stakes_->setVisible(own);
    if (own) {
        my_label_->setString(class_tools::string_replace_key_with_integer(kCellMyStakes, "{NUM}", record_.my_puts));
        const auto& self = global->self_user_data;
        my_face_->init(kCellOwnFaceSide, kCellOwnFaceSide, static_cast<int>(self.user_id),
                       static_cast<int>(self.face_sex), static_cast<int>(self.face_id),
                       static_cast<int>(self.head_frame));
    }
    stake_cost_->setString(std::to_string(record_.per_ticket));
    // An id of 0 means that the record names no winner, so the face and name are not set.
    if (record_.win_userid != 0) {
        winner_face_->init(kCellWinnerFaceSide, kCellWinnerFaceSide, record_.win_userid, record_.win_gender,
                           record_.win_faceid, record_.win_frame);
        winner_name_->setTextEx(record_.win_nickname.c_str(), kCellNicknameWidth, UILabelEx::kKeepHead);
    }
}

// ---- the page ---------------------------------------------------------------------------------

UIExchangeActive::UIExchangeActive() : loot_list_page(loot_records::loot_page::activity, kPeriodsTicket, false) {
    listening_.listen(kTaskData, &UIExchangeActive::on_update_task_data);
    listening_.listen(kSelfData, &UIExchangeActive::on_update_user_data);
}

UIExchangeActive::~UIExchangeActive() = default;

UIExchangeActive* UIExchangeActive::create() { return engine::createAutoreleased<UIExchangeActive>(); }

// Builds the part common to all three rows; invite picks the wider layout. The caller attaches the
// listener, since the task rows and the invite row claim in different ways. A missing background,
// text, reward or button fails the row, while a missing ticket picture does not.
bool UIExchangeActive::build_row(task_row& row, const engine::Vec2& place, bool invite) {
    row.back = popup_kit::add_picture(this, std::string(kFolder) + "task_bg.png", place);
    if (row.back == nullptr) return false;
    if (invite) {
        // Nine-slice scaling lets the common background stretch to 420 x 40 without distorting its
        // corners.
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
    // No claim is possible until reload_task has read data that allows it.
    row.claim->setTouchEnabled(false);
    return true;
}

bool UIExchangeActive::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    popup_kit::add_picture(this, std::string(kFolder) + "bgback.png", kBackPlace);
    engine::ui::ScrollView* view = engine::ui::ScrollView::create();
    if (view == nullptr) return false;
    view->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    view->setBounceEnabled(true);
    view->setSize(engine::Size(kViewWidth, kViewHeight));
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(Vec2(kViewLeft, kViewBottom));
    // Starts as wide as the view, so nothing scrolls until update_panel has cells to make room
    // for.
    view->setInnerContainerSize(engine::Size(kViewWidth, kViewHeight));
    addChild(view);
    popup_kit::add_picture(this, std::string(kFolder) + "tip.png", kTipPlace);
    if (!build_row(first_, kFirstRowPlace, false) || !build_row(second_, kSecondRowPlace, false) ||
        !build_row(invite_, kInviteRowPlace, true)) {
        return false;
    }
    // Both task rows share a listener; the task is told apart by the button's tag, which
    // reload_task sets.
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
    start_list(view);
    return true;
}

// Enters the period list and refreshes the rows, catching up on messages that the handlers dropped
// while the page was inactive.
void UIExchangeActive::on_item_enter(int) {
    enter_list();
    reload_task();
}

// Lays the cells out in groups by status, in the order of kPassStatuses, and keeps the pool's
// order within a group. If cells 0 and 2 have the first status and cell 1 the second, cell 0 goes
// to x 115, cell 2 one kCellStep further and cell 1 after it. A cell whose status is not in that
// list is neither shown nor placed here.
void UIExchangeActive::update_panel() {
    const size_t count = pool_.rows().size();
    // Up to kCellsInView cells the inner width equals the view's and there is nothing to scroll;
    // beyond that it is one step for each cell.
    const float width = count > kCellsInView ? kCellStep * static_cast<float>(count) : view_->getSize().width;
    const float height = view_->getSize().height;
    view_->setInnerContainerSize(engine::Size(width, height));
    float x = kFirstCellCentre.x;
    const float y = kFirstCellCentre.y;
    for (int32_t status : loot_records::kPassStatuses) {
        for (UIExchangeActiveItem* cell : pool_.rows()) {
            // Drawn before the test, because drawing is what brings shown_status_ up to date with
            // the record.
            cell->draw_loot_data();
            if (cell->get_shown_status() != status) continue;
            cell->setVisible(true);
            cell->setPosition(Vec2(x, y));
            x += kCellStep;
        }
    }
    view_->jumpToLeft();
}

void UIExchangeActive::on_update_task_data(engine::Ref*) {
    if (is_active()) reload_task();
}

void UIExchangeActive::on_update_user_data(engine::Ref*) {
    if (is_active()) reload_task();
}

// Changes picture and touchability together, so that a button that looks claimable is also one
// that reacts.
void UIExchangeActive::set_claim(task_row& row, const char* picture, bool touchable) {
    row.claim_picture = file(picture);
    row.claim->loadTextureNormal(row.claim_picture);
    row.claim->setTouchEnabled(touchable);
}

// Writes the two task rows and the invite row from shared data. It requests nothing itself, so the
// message handlers can call it without causing another round of messages. A task with neither
// label is skipped, and a row whose task is not in the list keeps what it showed.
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
        // on_btn_task_award sends this tag as the task to claim, so it must be set before the
        // button can be touched.
        row->claim->setTag(task.task_id);
        // Status 2 makes the button live and 4 shows it as taken; other values get the unclaimable
        // picture and no touch.
        if (task.status == kStatusClaimable) {
            set_claim(*row, kAward, true);
        } else if (task.status == kStatusTaken) {
            set_claim(*row, kTaken, false);
        } else {
            set_claim(*row, kUnaward, false);
        }
    }
    const class_global_data* global = get_share_global_data();
    // The difference of the two totals is what can still be claimed: 5 invited and 3 rewarded give
    // 2/1 and a live button, while 3 and 3 give 0/1 and a dead one.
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
    // Asks for the reward rule of kRewardedProp to be run. No count is checked here: reload_task
    // makes the button untouchable when the totals are equal, and the reply's code tells if
    // invitations are lacking.
    rule_call_.get(web_api::kRule,
                   {{"{PROPID}", kRewardedProp}, {"{TYPE}", 1}, {"{PARAM3}", 0}, {"{PARAM4}", 0}, {"{TARGET}", 0}},
                   kRulePolicy, [this](const hall_reply::web_reply& reply) { on_http_task_run_rule(reply); });
}

// Handles the reply to the invite claim. The odd test has to come first: 19 is above 17 but is an
// error, 18 means too few invitations, and 16 goes on to the award. A reply without a code goes
// straight to the changes.
void UIExchangeActive::on_http_task_run_rule(const hall_reply::web_reply& reply) {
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
    // The changes are applied to the local data first, so the award is shown over counts that
    // already include it; the request afterwards asks for fresh figures.
    global->change_group_prop_data_by_list(*changes);
    UIAward::ShowNewAward(*changes);
    global->request_user_data();
}

std::string UIExchangeActive::invite_link() {
    // A shared link leaves the player's session and password out, as the
    // invitation's own links do: others open it.
    return UIInvite::make_public_url(get_share_global_data()->get_share_address());
}

// Without share data for this app the tap ends after the click sound. The link and the program
// path both go through make_public_url, because the people who open them are not this player.
void UIExchangeActive::on_btn_invite(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    class_global_data* global = get_share_global_data();
    struct_share_data share;
    if (!global->get_share_data(global->get_app_id(), share)) return;
    const std::string link = invite_link();
    const std::string path = UIInvite::make_public_url(std::string(kSharePath));
    // Both pictures come from one package, numbered by the sum: resource id 1000 and app id 5
    // would give 1005.
    const int package = global->get_resource_id() + global->get_app_id();
    class_tools::share_wechat_program(kShareTitle, "", global->get_common_file(package, "icon.png"), link,
                                      global->get_common_file(package, "share.png"), share.username, path, 0, nullptr,
                                      nullptr);
}

// Only asks for the data; the invite row changes when a user-data message reaches
// on_update_user_data while the page is active.
void UIExchangeActive::on_btn_reflash(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    get_share_global_data()->request_user_data();
}
