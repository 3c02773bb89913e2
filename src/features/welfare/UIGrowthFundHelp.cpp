/*
 * Shows the growth fund's two offers in a view that slides in over the main layer, and carries out
 * their purchase. ShowGrowthFundHelp finds or makes the one registered instance, and show()
 * refreshes the price and starts the opening animation. The low offer leaves for the ingot payment
 * view and comes back as a bus message; the high offer goes straight to the rule request, whose
 * reply either names a refusal or brings the changed props. Both ways end by writing the shared
 * group props first and posting the reload message after, so listeners read the new values.
 */
#include "features/welfare/UIGrowthFundHelp.h"

#include <algorithm>
#include <climits>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIPayByIngot.h"
#include "features/shop/UIShop.h"
#include "features/welfare/growth_fund.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIBaseView.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"

namespace {
// Set by the constructor and cleared by the destructor, so it follows the newest view made.
// Nothing here owns the object through it.
UIGrowthFundHelp* g_instance = nullptr;
using TouchType = engine::ui::Widget::TouchEventType;

const char* const kMsgIngotPaid = "MSG_INGOT_PAY_SUCCESS";
const char* const kLowProduct = "3093";
const char* const kRuleError = "规则错误，购买失败";
const char* const kConditionShort = "条件不足，购买失败";
const char* const kIngotsShort = "元宝不足，购买失败";
// The reply's code is a set of bits, tested in the order rule, condition, ingots, and the first
// one found decides the hint. A code of 6 (condition and ingots) therefore reports the condition
// and never reaches the payment step.
constexpr int kBitRule = 1 << 0;
constexpr int kBitCondition = 1 << 1;
constexpr int kBitIngots = 1 << 2;
constexpr uint32_t kUserIngots = 2;
constexpr uint32_t kPropVoucher = 1006;
constexpr int kStyleLow = 1;
constexpr int kStyleHigh = 2;
const engine::Color3B kHighColour(166, 89, 48);
const engine::Color3B kLowColour(87, 84, 175);
// The coin picture is shared with no other size here; it is shrunk to fit beside the price on the
// buy button.
constexpr float kCoinScale = 0.35f;

// The prop refresh after a payment: nothing shown for any failure, only a
// success is read.
const web_policy kPropsPolicy = [] {
    // Only the reaction to a refusal is changed; the other fields keep the defaults of web_policy.
    web_policy policy;
    policy.on_refused = web_policy::refused::silent;
    return policy;
}();

// The offers' award previews: panel (0 low, 1 high), prop, count, style, position.
struct preview {
    int panel;
    int prop;
    int count;
    int style;
    float x;
    float y;
};
// Positions are relative to the panel the preview is added to, not to the view. The row {1, 1006,
// 8, ...} puts prop 1006 with a count of 8 on the high panel at x 110.
constexpr preview kPreviews[] = {
    {0, 1, 300000, kStyleLow, -120, -10}, {0, 2, 60, kStyleLow, 45, -10},
    {1, 1, 416000, kStyleHigh, -110, -10}, {1, 2, 120, kStyleHigh, 0, -10},
    {1, 1006, 8, kStyleHigh, 110, -10},   {1, 1002, 1200, kStyleHigh, 220, -10},
};

std::string file(const char* name) { return popup_kit::common_file(std::string("common/growthfund/") + name); }

std::string price_text(int64_t price) { return std::to_string(price) + "元宝"; }
}  // namespace

// ---- Award preview -----------------------------------------------------------------

UIGrowthFundHelpItem* UIGrowthFundHelpItem::create() { return engine::createAutoreleased<UIGrowthFundHelpItem>(); }

// Builds an empty preview; background, icon and text stay blank until set_item fills them. The
// label sits 60 below the icon.
bool UIGrowthFundHelpItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    icon_ = engine::ui::ImageView::create();
    label_ = engine::ui::Text::create("", "", kLabelSize);
    if (icon_ == nullptr || label_ == nullptr) return false;
    icon_->setScale(kIconScale);
    addChild(icon_);
    label_->setPosition(engine::Vec2(0, -60));
    addChild(label_);
    return true;
}

// The style picks both the label colour and the background, then the prop id picks icon and name
// from the global data. It may be called again on the same preview, as each call overwrites the
// icon and the text.
void UIGrowthFundHelpItem::set_item(int prop_id, int count, int style) {
    if (style == kStyleHigh) {
        label_->setColor(kHighColour);
        loadTexture(file("help_item_back2.png"));
    } else if (style == kStyleLow) {
        label_->setColor(kLowColour);
        loadTexture(file("help_item_back.png"));
    }
    class_global_data* global = get_share_global_data();
    const auto id = static_cast<uint32_t>(prop_id);
    icon_->loadTexture(global->get_prop_filename_by_id(id));
    const std::string name = global->get_prop_name_by_id(id);
    // The voucher reads name first, as in name*8, while the other props read count first, as in
    // 300000 followed by the name.
    label_->setString(id == kPropVoucher ? name + "*" + std::to_string(count) : std::to_string(count) + name);
}

// ---- Purchase view -----------------------------------------------------------------

UIGrowthFundHelp::UIGrowthFundHelp() {
    // A second view takes the registration over from the first, which is how ShowGrowthFundHelp
    // replaces one left on an earlier main layer.
    g_instance = this;
    listening_.listen(kMsgIngotPaid, &UIGrowthFundHelp::on_update_pay_success);
}

UIGrowthFundHelp::~UIGrowthFundHelp() {
    // The check matters when an old view dies after its replacement was made: clearing without it
    // would drop the pointer to the live one.
    if (g_instance == this) g_instance = nullptr;
}

UIGrowthFundHelp* UIGrowthFundHelp::Instance() { return g_instance; }

UIGrowthFundHelp* UIGrowthFundHelp::create() { return engine::createAutoreleased<UIGrowthFundHelp>(); }

void UIGrowthFundHelp::ShowGrowthFundHelp() {
    UIGrowthFundHelp* view = g_instance;
    if (view == nullptr || !UIBaseView::is_under_main(view)) {
        // Without a main layer there is nothing to attach to, so the call ends before a view is
        // made.
        if (UIBaseView::main_root() == nullptr) return;
        view = create();
        if (view == nullptr) return;
        UIBaseView::attach_to_main(view);
    }
    // A fresh index is taken on each opening, since a reused view would otherwise keep the order
    // of its earlier opening.
    view->setLocalZOrder(class_tools::get_index());
    view->show();
}

// Builds a button with its caption, coin and price text. The label pointer is written only when
// the caller passes one and the text was made; a null return tells init to fail.
UIButtonEx* UIGrowthFundHelp::add_buy_button(engine::ui::ImageView* panel, const engine::Vec2& at, const char* price,
                                             engine::ui::TextBMFont** label) {
    UIButtonEx* button = popup_kit::add_button(panel, "common/growthfund/btn_buy_back.png", at, true);
    if (button == nullptr) return nullptr;
    popup_kit::add_picture(button, "common/growthfund/al_buy.png", engine::Vec2(0, 10));
    engine::ui::ImageView* coin = popup_kit::add_picture(button, "common/growthfund/s2001.png", engine::Vec2(-40, -13));
    if (coin != nullptr) coin->setScale(kCoinScale);
    engine::ui::TextBMFont* text = engine::ui::TextBMFont::create(price, file("font/price.fnt"));
    if (text == nullptr) return nullptr;
    text->setPosition(engine::Vec2(13, -16));
    button->addChild(text);
    if (label != nullptr) *label = text;
    return button;
}

bool UIGrowthFundHelp::init() {
    if (!engine::ui::ImageView::init()) return false;
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    // The view itself is moved to the middle of the visible area, so the children's coordinates
    // below count from the screen's centre: (0, 110) is above it and (0, -110) below.
    setPosition(engine::Vec2(origin.x + visible.width / 2, origin.y + visible.height / 2));
    // Stays hidden until show(), which is also the state that action_close_finish returns it to.
    setVisible(false);

    mask_ = engine::ui::ImageView::create(popup_kit::common_file("common/mask.png"));
    if (mask_ == nullptr) return false;
    mask_->setScale9Enabled(true);
    // Stretched as a nine-part picture to the whole visible size, whatever the size of its
    // texture.
    mask_->setSize(visible);
    mask_->setPosition(engine::Vec2(0, 0));
    mask_->setTouchEnabled(true);
    mask_->addTouchEventListener(this, &UIGrowthFundHelp::on_btn_mask);
    addChild(mask_);

    low_ = popup_kit::add_picture(this, "common/growthfund/low_help_back.png", engine::Vec2(0, kPanelY));
    high_ = popup_kit::add_picture(this, "common/growthfund/height_help_back.png", engine::Vec2(0, -kPanelY));
    light_ = popup_kit::add_picture(this, "common/growthfund/light.png", engine::Vec2(0, 0));
    close_ = popup_kit::add_button(this, "common/growthfund/btn_help_close.png", engine::Vec2(510, 220), true);
    if (low_ == nullptr || high_ == nullptr || light_ == nullptr || close_ == nullptr) return false;
    close_->addTouchEventListener(this, &UIGrowthFundHelp::on_btn_close);

    // The low offer's price text is fixed, so its label is not kept. The high offer's label goes
    // to price_, because show() replaces the 600 written here with the current price.
    buy_one_ = add_buy_button(low_, engine::Vec2(-350, -10), "300元宝", nullptr);
    buy_two_ = add_buy_button(high_, engine::Vec2(370, -10), "600元宝", &price_);
    if (buy_one_ == nullptr || buy_two_ == nullptr) return false;
    buy_one_->addTouchEventListener(this, &UIGrowthFundHelp::on_btn_buy_one);
    buy_two_->addTouchEventListener(this, &UIGrowthFundHelp::on_btn_buy_two);

    // Each preview goes to the panel its row names; one that cannot be made fails the whole view.
    for (const preview& p : kPreviews) {
        UIGrowthFundHelpItem* item = UIGrowthFundHelpItem::create();
        if (item == nullptr) return false;
        item->set_item(p.prop, p.count, p.style);
        item->setPosition(engine::Vec2(p.x, p.y));
        (p.panel == 0 ? low_ : high_)->addChild(item);
    }
    return true;
}

// Turns the experience prop into a level and the level into a price. Nothing is cached, so each
// call follows the group props as they stand, both for the label and for the shortfall.
int64_t UIGrowthFundHelp::current_price() {
    const int64_t experience = get_share_global_data()->get_group_prop_value_by_id(growth_fund::kPropExperience);
    return growth_fund::high_offer_price(growth_fund::uncapped_level(experience));
}

void UIGrowthFundHelp::show() {
    // Written on each opening, because the level may have risen since the view was last shown.
    price_->setString(price_text(current_price()));
    // The close button stays hidden while the panels slide; action_open_finish brings it back.
    close_->stopAllActions();
    close_->setVisible(false);
    for (engine::Node* node : {static_cast<engine::Node*>(low_), static_cast<engine::Node*>(high_),
                               static_cast<engine::Node*>(light_)}) {
        // Ends whatever an earlier opening or closing left running. A closing still under way
        // would otherwise reach action_close_finish and hide the view just reopened.
        node->stopAllActions();
    }
    // The panels start on opposite sides, low at x 1060 and high at x -1060, so that they cross
    // the screen towards each other.
    low_->setPosition(engine::Vec2(kOffScreenX, kPanelY));
    high_->setPosition(engine::Vec2(-kOffScreenX, -kPanelY));
    setVisible(true);
    low_->setOpacity(0);
    high_->setOpacity(0);
    light_->setOpacity(0);
    // The low panel slides from 1060 past the centre to -10 in 0.4 seconds while fading in, then
    // settles at 0 within 0.025 seconds. The high panel mirrors this with the signs turned round.
    low_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(-kOvershootX, kPanelY)),
                              engine::FadeIn::create(kSlideSeconds)),
        engine::MoveTo::create(kSettleSeconds, engine::Vec2(0, kPanelY)),
        engine::CallFunc::create([this] { action_open_finish(); })));
    high_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(kOvershootX, -kPanelY)),
                              engine::FadeIn::create(kSlideSeconds)),
        engine::MoveTo::create(kSettleSeconds, engine::Vec2(0, -kPanelY)),
        engine::CallFunc::create([this] { action_open_finish(); })));
    light_->runAction(engine::FadeIn::create(kLightSeconds));
}

// Each panel's sequence ends here, so it runs twice in one opening; each run sets the opacity back
// to 0 before starting the fade.
void UIGrowthFundHelp::action_open_finish() {
    close_->setVisible(true);
    close_->setOpacity(0);
    close_->runAction(engine::FadeIn::create(kCloseFadeSeconds));
}

void UIGrowthFundHelp::action_close_finish() { setVisible(false); }

// Also used after a successful purchase and after an ingot payment, not only by the button. The
// view stays visible during the slide out and is hidden by the callback at its end.
void UIGrowthFundHelp::close() {
    popup_kit::play_click();
    // Stopping the button and the panels first keeps an opening cut short from calling
    // action_open_finish and showing the button again during the closing.
    close_->stopAllActions();
    close_->setVisible(false);
    for (engine::Node* node : {static_cast<engine::Node*>(low_), static_cast<engine::Node*>(high_),
                               static_cast<engine::Node*>(light_)}) {
        node->stopAllActions();
    }
    // Only the low panel's sequence carries the finishing callback. Both panels take the same 0.4
    // seconds, so one callback is enough to hide the view.
    low_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(kOffScreenX, kPanelY)),
                              engine::FadeOut::create(kSlideSeconds)),
        engine::CallFunc::create([this] { action_close_finish(); })));
    high_->runAction(engine::Spawn::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(-kOffScreenX, -kPanelY)),
                                           engine::FadeOut::create(kSlideSeconds)));
    light_->runAction(engine::FadeOut::create(kLightSeconds));
}

// Empty on purpose of its role: the mask takes the touch, and a tap beside the panels does not
// close the view.
void UIGrowthFundHelp::on_btn_mask(engine::Ref*, TouchType) {}

void UIGrowthFundHelp::on_btn_close(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    close();
}

void UIGrowthFundHelp::on_btn_buy_one(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    // No result is awaited here; a completed payment is noticed through the message that
    // on_update_pay_success listens to.
    UIPayByIngot::ShowPayByIngot(std::string(kLowProduct));
}

void UIGrowthFundHelp::on_btn_buy_two(engine::Ref*, TouchType type) {
    if (type != TouchType::ENDED) return;
    popup_kit::play_click();
    buy_gift_bag();
}

// Asks the server to run the fund's rule for the current period. No price is sent, so the label
// and current_price() serve only the display and the shortfall. Called by the buy button and again
// by on_call_back_buy.
void UIGrowthFundHelp::buy_gift_bag() {
    const int64_t period = get_share_global_data()->get_group_prop_value_by_id(growth_fund::kPropPeriod);
    buy_call_.get(web_api::kRule,
                  {{"{PROPID}", growth_fund::kPropRule},
                   {"{TYPE}", growth_fund::kRuleBuy},
                   {"{PARAM3}", period},
                   {"{PARAM4}", 0},
                   {"{TARGET}", 0}},
                  growth_fund::kRequestPolicy, [this](const hall_reply::web_reply& r) { on_http_buy_gift_bag(r); });
}

void UIGrowthFundHelp::on_http_buy_gift_bag(const hall_reply::web_reply& reply) {
    const int code = hall_json::read_int(reply.resdata, "code");
    if ((code & kBitRule) != 0) {
        UIHinting::ShowHinting(kRuleError, false);
        return;
    }
    if ((code & kBitCondition) != 0) {
        UIHinting::ShowHinting(kConditionShort, false);
        return;
    }
    if ((code & kBitIngots) != 0) {
        UIHinting::ShowHinting(kIngotsShort, false);
        // The price is worked out anew and the ingots held are taken off: a price of 600 with 450
        // held leaves 150 to be covered by a package.
        const int64_t shortfall = current_price() - get_share_global_data()->get_user_data_value(kUserIngots);
        // The difference is 64 bits wide while select_payment_id is given an int, so it is clamped
        // before the cast, which could otherwise turn a huge shortfall into an unrelated number.
        // The lower bound serves a held amount above the price.
        const int missing = static_cast<int>(std::clamp<int64_t>(shortfall, INT_MIN, INT_MAX));
        const std::string product = get_share_global_data()->select_payment_id(missing);
        if (!product.empty()) {
            UIPay::ShowPay(product, "", this, pay_selector(&UIGrowthFundHelp::on_call_back_buy), 0, "");
        } else if (UIShop::ShowShop() != nullptr && UIShop::Instance() != nullptr) {
            // Reached only when the shop did open and has an instance, since ShowShop may return
            // null.
            UIShop::Instance()->SwitchItem(UIShop::kTagIngot);
        }
        // The view is left open on this path, so the player is back at the offer after paying or
        // leaving the shop.
        return;
    }
    // No refusal bit was set, so the view closes even if the reply lists no changes; in that case
    // no reload is posted and no award shown.
    close();
    const Json::Value* changes = hall_json::member(reply.resdata, "changes");
    if (changes == nullptr || !changes->isArray() || changes->empty()) return;
    class_global_data* global = get_share_global_data();
    // Must come before the post: the fund's rows take their state from the group props and would
    // otherwise be drawn from the old ones.
    global->change_group_prop_data_by_list(*changes);
    global->request_user_data();
    get_share_game_observer()->post("MSG_GROWTH_FUND_RELOAD", nullptr);
    UIAward::ShowNewAward(*changes);
}

// Both arguments are ignored. The purchase is simply sent again, and its reply decides anew
// whether the ingots suffice.
void UIGrowthFundHelp::on_call_back_buy(int, std::string) { buy_gift_bag(); }

// Runs for the payment message whichever product was paid for. It asks for the props from id 0 to
// kMaxPropId instead of working out what the payment changed.
void UIGrowthFundHelp::on_update_pay_success(engine::Ref*) {
    close();
    props_call_.get(web_api::kUserProps, {{"{MINID}", 0}, {"{MAXID}", kMaxPropId}}, kPropsPolicy,
                    [this](const hall_reply::web_reply& r) { on_http_user_data(r); });
}

void UIGrowthFundHelp::on_http_user_data(const hall_reply::web_reply& reply) {
    const Json::Value* lists = hall_json::member(reply.resdata, "lists");
    // A reply without the array changes nothing and posts nothing; an empty array still leads to
    // both messages below.
    if (lists == nullptr || !lists->isArray()) return;
    class_global_data* global = get_share_global_data();
    hall_json::for_each_object(reply.resdata, "lists", [global](const Json::Value& element) {
        int64_t value = 0;
        int64_t start = 0;
        int64_t end = 0;
        const Json::Value* id = hall_json::member(element, "propid");
        const Json::Value* v = hall_json::member(element, "value");
        const Json::Value* s = hall_json::member(element, "starttime");
        const Json::Value* e = hall_json::member(element, "endtime");
        int64_t propid = 0;
        // An entry without a usable id is skipped and the rest still count. The range check
        // protects the cast to 32 bits, where 4294967296 would turn into prop 0.
        if (id == nullptr || !hall_json::to_int64(*id, propid) || propid < 0 || propid > UINT32_MAX) return;
        // Value, start and end are optional: a field that is absent leaves its 0, and that 0 is
        // stored over the earlier figure.
        if (v != nullptr) hall_json::to_int64(*v, value);
        if (s != nullptr) hall_json::to_int64(*s, start);
        if (e != nullptr) hall_json::to_int64(*e, end);
        global->set_group_prop_data(static_cast<uint32_t>(propid), value, start, end);
    });
    // Posted once after the whole list is stored, so listeners do not see a half-updated set.
    class_game_observer* bus = get_share_game_observer();
    bus->post("MSG_GROWTH_FUND_RELOAD", nullptr);
    bus->post("MSG_GROWTH_FUND_RELOAD_TIP", nullptr);
}
