/*
 * Builds the hub's buttons from the kRows table and keeps their red dots in step with the player's
 * data. The position in that table, the button_index enumerator, the slot in buttons_ and the
 * button's tag are one and the same number, so a tap finds its row and its feature by the tag
 * alone. The constructor subscribes to three messages; their handlers recompute the dots from the
 * global data, and init calls two of them itself for the first state. g_center tracks the one hub
 * that ShowAwardCenter places and current looks up.
 */
#include "features/welfare/UIAwardCenter.h"

#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/own_props.h"
#include "features/activity/UIInvite.h"
#include "features/activity/UILuckWheel.h"
#include "features/activity/UIOracle.h"
#include "features/activity/UIOracleNew.h"
#include "features/shop/UIShop.h"
#include "features/welfare/UIGrowthFund.h"
#include "features/activity/UIMoneyBox.h"
#include "features/activity/UIMoneyBoxNew.h"
#include "features/welfare/UIMonthToken.h"
#include "net/class_game_action.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {

// ShowAwardCenter hands this pointer to single_instance and the destructor clears it again, so it
// does not outlive the hub it points to.
UIAwardCenter* g_center = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kSelfDataMessage = "MSG_UPDATE_SELF_DATA";
const char* const kTokenMessage = "MSG_WEB_TOKEN_DATA_UPDATA";
const char* const kGrowthFundMessage = "MSG_GROWTH_FUND_RELOAD_TIP";

constexpr uint32_t kLuckWheelProp = 101019;
// Month cards and their day's claim rights.
const uint32_t kMonthCardPairs[][2] = {{101007, 111007}, {101008, 111008}, {101009, 111009}, {101010, 111010}};
constexpr uint32_t kGrowthFundValueProp = 5092;
constexpr int64_t kGrowthFundValuePerLevel = 1000;
constexpr int64_t kGrowthFundLevels = 30;
constexpr uint32_t kGrowthFundHighTierProp = 220095;
constexpr uint32_t kGrowthFundClaimedProp = 220096;
constexpr uint32_t kGrowthFundHighClaimedProp = 220097;
constexpr uint32_t kGrowthFundTaskLabel = 4096;
constexpr int kTaskClaimable = 2;
constexpr int kShopMonthCardPage = 3;
// Indexed by a button's place among the shown ones modulo kPerRow, so it needs one x for each
// column.
const float kColumns[UIAwardCenter::kPerRow] = {60, 152, 244};

// The fixed data of one button. animation and armature must be set or null together, because init
// tests only animation before it passes both on.
struct button_row {
    const char* picture;
    float width;
    float height;
    const char* animation;  // null for none
    const char* armature;
    int loop;
    int module;   // 1: the first feature word, 2: the second
    uint32_t bit;
    const char* report;  // the button event, null for none
};

// The rows must stand in the order of button_index: init stores row i in buttons_[i] and tags the
// button with i, and open_feature switches on that same number.
const button_row kRows[UIAwardCenter::kButtons] = {
    {"common/transparent.png", 80, 80, "ani/ani_sign/ani_sign.json", "ani_sign", 0, 1, feature_bits::kModuleLuckWheel,
     nullptr},
    {"common/transparent.png", 80, 80, "ani/ani_month_card/ani_month_card.json", "ani_month_card", 0, 1,
     feature_bits::kModuleShop, "BtnRuleMonthCard"},
    {"common/transparent.png", 80, 80, "ani/ani_month_task/ani_month_task.json", "ani_month_task", 0, 2,
     feature_bits::kModule2MonthToken, "BtnRuleMonthToken"},
    {"common/growthfund/icon.png", 80, 80, nullptr, nullptr, 0, 2, feature_bits::kModule2GrowthFund,
     "BtnRuleMonthToken"},
    {"common/transparent.png", 88, 76, "ani/ani_invite/ani_invite.json", "ani_invite", 0, 1,
     feature_bits::kModuleWechatShare, nullptr},
    {"common/transparent.png", 88, 76, "ani/hall_qiuqian/hall_chixuguan_qiuqian.json", "hall_chixuguan_qiuqian", 1, 2,
     feature_bits::kModule2Oracle, "BtnRuleMonthToken"},
    {"common/transparent.png", 88, 76, "ani/hall_qiuqian/hall_chixuguan_qiuqian.json", "hall_chixuguan_qiuqian", 0, 2,
     feature_bits::kModule2MoneyBox, "BtnRuleMonthToken"},
};

// A module value other than 1 is looked up in the second feature word, so a row has to name its
// word as well as its bit.
bool feature_on(const button_row& row) {
    const class_global_data* global = get_share_global_data();
    return row.module == 1 ? global->have_module(row.bit) : global->have_module2(row.bit);
}

// One bit picks the variant for both the oracle and the money box, so the two change over
// together.
bool group_prop_variant() { return get_share_global_data()->have_module2(feature_bits::kModule2NewShop); }

void open_feature(int index) {
    switch (index) {
    case UIAwardCenter::kLuckWheel: UILuckWheel::ShowLuckWheel(); break;
    case UIAwardCenter::kMonthCard:
        // The page is switched only when ShowShop returns a shop; on null the tap ends without
        // effect.
        if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(kShopMonthCardPage);
        break;
    case UIAwardCenter::kMonthToken: UIMonthToken::ShowMonthToken(); break;
    case UIAwardCenter::kGrowthFund: UIGrowthFund::ShowGrowthFund(); break;
    case UIAwardCenter::kInvite: UIInvite::ShowInvite(); break;
    case UIAwardCenter::kOracle:
        if (group_prop_variant()) {
            UIOracleNew::ShowOracleNew();
        } else {
            UIOracle::ShowOracle();
        }
        break;
    case UIAwardCenter::kMoneyBox:
        if (group_prop_variant()) {
            UIMoneyBoxNew::ShowMoneyNewBox();
        } else {
            UIMoneyBox::ShowMoneyBox();
        }
        break;
    default: break;
    }
}

}  // namespace

UIAwardCenter::UIAwardCenter() {
    listening_.listen(kSelfDataMessage, &UIAwardCenter::on_update_user_data);
    listening_.listen(kTokenMessage, &UIAwardCenter::on_update_tip_monthtoken);
    listening_.listen(kGrowthFundMessage, &UIAwardCenter::on_update_tip_growthfund);
}

UIAwardCenter::~UIAwardCenter() {
    // Clears the pointer only when it still names this hub, so destroying an older hub cannot wipe
    // out a newer one.
    if (g_center == this) g_center = nullptr;
}

bool UIAwardCenter::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("scene_room/awardcenter.png"));
    setSize(engine::Size(kWidth, kHeight));
    setAnchorPoint(engine::Vec2(0, 1));
    get_close()->setVisible(false);
    // A tap outside the hub closes it.
    get_mask()->loadTexture(popup_kit::common_file("common/kong.png"));
    get_mask()->setTouchEnabled(true);

    int shown = 0;
    for (int i = 0; i < kButtons; ++i) {
        const button_row& row = kRows[i];
        UIButtonEx* button = popup_kit::add_button(this, row.picture, engine::Vec2(0, 0), true);
        if (button == nullptr) return false;
        // Makes the button keep the size set next; otherwise it would take the size of its
        // picture, which for most rows is only a transparent tap area.
        button->ignoreContentAdaptWithSize(false);
        button->setSize(engine::Size(row.width, row.height));
        if (row.animation != nullptr) {
            button->playTopAnimation(popup_kit::common_file(row.animation), row.armature, row.loop);
        }
        button->tip->loadTexture(popup_kit::common_file("common/tips.png"));
        button->tip->setPosition(engine::Vec2(row.width / 3, row.height / 3));
        button->hide_tip();
        button->setTag(i);
        button->addTouchEventListener(this, &UIAwardCenter::on_btn_button);
        button->setVisible(false);
        buttons_[i] = button;
        // A button whose feature is off stays hidden but keeps its slot in buttons_, so the slots
        // still match button_index. It does not advance shown, so the visible buttons close up
        // without gaps.
        if (!feature_on(row)) continue;
        button->setVisible(true);
        // The fifth visible button has shown = 4: column 4 % 3 = 1 gives x 152, and row 4 / 3 = 1
        // gives y -42 - 92 = -134.
        button->setPosition(engine::Vec2(kColumns[shown % kPerRow], kFirstRowY - kRowPitch * static_cast<float>(shown / kPerRow)));
        ++shown;
    }
    // The frame holds two rows; a third (all seven features on) would stand
    // below it, so the frame grows downwards from its top by a row's pitch.
    const int rows = (shown + kPerRow - 1) / kPerRow;
    // The division above rounds up: seven shown buttons make (7 + 2) / 3 = 3 rows and a height of
    // 186 + 92 = 278, while up to six leave it at 186.
    if (rows > kFrameRows) {
        setSize(engine::Size(kWidth, kHeight + kRowPitch * static_cast<float>(rows - kFrameRows)));
    }
    // The handlers ignore their argument, so null will do. They must run after the loop, which
    // fills the buttons_ slots they write to.
    on_update_user_data(nullptr);
    on_update_tip_monthtoken(nullptr);
    return true;
}

void UIAwardCenter::ShowAwardCenter(const engine::Vec2& point) {
    UIAwardCenter* hub = UIBaseView::single_instance(g_center);
    if (hub == nullptr) return;
    hub->setLocalZOrder(class_tools::get_index());
    hub->show(point);
}

UIAwardCenter* UIAwardCenter::current() {
    // A hub that exists but is not under the current main layer counts as none.
    return g_center != nullptr && UIBaseView::is_under_main(g_center) ? g_center : nullptr;
}

void UIAwardCenter::show(const engine::Vec2& point) {
    setVisible(true);
    setPosition(point);
}

// True as soon as one pair has its card active and its claim right not active: 101008 active with
// 111008 inactive is enough, whatever the other pairs hold.
bool UIAwardCenter::month_card_claimable() {
    const class_global_data* global = get_share_global_data();
    for (const auto& pair : kMonthCardPairs) {
        if (global->get_group_prop_state_by_id(pair[0]) == own_props::kPropActive &&
            global->get_group_prop_state_by_id(pair[1]) != own_props::kPropActive) {
            return true;
        }
    }
    return false;
}

bool UIAwardCenter::growth_fund_claimable() {
    const class_global_data* global = get_share_global_data();
    // Integer division drops a started level: a value of 12500 gives level 12, and 45000 gives 45,
    // cut to 30.
    const int64_t level =
        std::min(global->get_group_prop_value_by_id(kGrowthFundValueProp) / kGrowthFundValuePerLevel, kGrowthFundLevels);
    // The claimed prop is compared with the level as a count, so 11 claimed at level 12 lights the
    // dot and 12 claimed does not.
    if (global->get_group_prop_value_by_id(kGrowthFundClaimedProp) < level) return true;
    // The second tier has its own claimed count, which matters only while the tier prop is exactly
    // 1.
    if (global->get_group_prop_value_by_id(kGrowthFundHighTierProp) == 1 &&
        global->get_group_prop_value_by_id(kGrowthFundHighClaimedProp) < level) {
        return true;
    }
    // Tasks are looked at last, when no level is open; one growth-fund task in the claimable state
    // is enough.
    for (const struct_task_data& task : get_share_global_web_data()->task_list) {
        if (task.label == kGrowthFundTaskLabel && task.status == kTaskClaimable) return true;
    }
    return false;
}

void UIAwardCenter::on_update_user_data(engine::Ref*) {
    UIButtonEx* wheel = buttons_[kLuckWheel];
    // The constructor subscribes before init has made the buttons, so a message may find the slot
    // still null.
    if (wheel != nullptr) {
        wheel->tip->setVisible(get_share_global_data()->get_group_prop_state_by_id(kLuckWheelProp) !=
                               own_props::kPropActive);
    }
    UIButtonEx* card = buttons_[kMonthCard];
    if (card != nullptr) {
        // The dot is hidden first and shown again only when the test holds, so one that no longer
        // applies goes away.
        card->hide_tip();
        if (month_card_claimable()) card->show_tip(true);
    }
}

void UIAwardCenter::on_update_tip_monthtoken(engine::Ref*) {
    UIButtonEx* token = buttons_[kMonthToken];
    if (token == nullptr) return;
    token->hide_tip();
    if (get_share_global_web_data()->have_monthtoken_data_tips()) token->show_tip(true);
}

void UIAwardCenter::on_update_tip_growthfund(engine::Ref*) {
    UIButtonEx* fund = buttons_[kGrowthFund];
    // With the feature bit off the button is hidden, so its dot is left untouched and the task
    // list is not searched.
    if (fund == nullptr || !get_share_global_data()->have_module2(feature_bits::kModule2GrowthFund)) return;
    fund->hide_tip();
    if (growth_fund_claimable()) fund->show_tip(true);
}

void UIAwardCenter::on_btn_sound(engine::Ref*, TouchType type) {
    if (type == TouchType::ENDED) popup_kit::play_click();
}

void UIAwardCenter::on_btn_button(engine::Ref* sender, TouchType type) {
    // One tap sends several touch events; acting on ENDED alone opens the feature once.
    if (type != TouchType::ENDED) return;
    auto* button = dynamic_cast<UIButtonEx*>(sender);
    if (button == nullptr) return;
    const int index = button->getTag();
    // The tag indexes kRows below, so a tag outside the table must stop here.
    if (index < 0 || index >= kButtons) return;
    popup_kit::play_click();
    // The rows without an event name, the luck wheel and the invitation, open without a report.
    if (kRows[index].report != nullptr) get_share_game_action()->send_button_event(kRows[index].report);
    open_feature(index);
}
