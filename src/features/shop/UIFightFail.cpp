/*
 * Sells one gold offer for ingots. reload() takes the offer out of a text setting, keeps its key,
 * cost and gold, and writes them to the labels. The buy button compares the cost with the player's
 * ingots and either opens the hint popup or sends the request; the reply handler shows the award,
 * asks for fresh user data and hides the popup. The bus messages only refresh the ingot label.
 */
#include "features/shop/UIFightFail.h"

#include <json/value.h>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/hall_json.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/log.h"
#include "features/shop/UIFightFailHint.h"
#include "ui/kit/UIAward.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"

namespace {

UIFightFail* g_instance = nullptr;

constexpr const char kFolder[] = "common/fightfail/";
constexpr const char kPriceFont[] = "common/fightfail/fnt_price.fnt";
constexpr const char kSelfDataMessage[] = "MSG_UPDATE_SELF_DATA";
constexpr const char* kPayMessages[] = {"MSG_PAY_SUCCESS", "MSG_INGOT_PAY_SUCCESS"};
constexpr const char kBought[] = "购买成功";
// The longest offer text read; a longer one is no offer of a game.
constexpr size_t kMaxOfferBytes = 4096;
const engine::Color3B kGoldColour(252, 247, 203);
const engine::Color3B kIngotColour(255, 255, 255);

class_global_data* g() { return get_share_global_data(); }

// The purchase: swallowing overlay, a lost reply is silent, a refused one
// toasts its envelope.
const web_policy kBuyPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

bool ended(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

}  // namespace

UIFightFail::UIFightFail() {
    g_instance = this;
    // Done in the constructor because init() creates the armature by name and needs its file
    // registered by then. The result is kept for init() and the destructor.
    armature_registered =
        engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(popup_kit::common_file(kArmatureFile));
    listening_.listen(kSelfDataMessage, &UIFightFail::on_update_user_data);
    for (const char* name : kPayMessages) listening_.listen(name, &UIFightFail::on_update_pay_success);
}

UIFightFail::~UIFightFail() {
    // Gives back only what was taken: after a failed registration there is no use of the file to
    // remove.
    if (armature_registered) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(popup_kit::common_file(kArmatureFile));
    }
    if (g_instance == this) g_instance = nullptr;
}

bool UIFightFail::init() {
    if (!UIPopups::init()) return false;
    const std::string folder = kFolder;
    loadTexture(popup_kit::common_file(folder + "back.png"));
    setSize(engine::Size(kWidth, kHeight));
    get_close()->setPosition(engine::Vec2(277, 150));
    animation = engine::Armature::create(kArmatureName);
    gold_label = engine::ui::Text::create("", "", kGoldFontSize);
    buy_button = popup_kit::add_button(this, folder + "btn_buy.png", engine::Vec2(0, -163), true);
    price_label = engine::ui::TextBMFont::create("", popup_kit::common_file(kPriceFont));
    ingot_label = engine::ui::Text::create("", "", kIngotFontSize);
    // The constructor cannot report a failed registration, so it is tested here and makes init()
    // fail.
    if (!armature_registered || animation == nullptr || gold_label == nullptr || buy_button == nullptr ||
        price_label == nullptr || ingot_label == nullptr) {
        return false;
    }
    // A plain node is placed from the panel's bottom-left corner.
    animation->setPosition(engine::Vec2(kWidth / 2 - 260, kHeight / 2 - 154));
    animation->getAnimation()->playWithIndex(0);
    // An armature is a plain node and not a widget, hence addNode() where the labels use
    // addChild().
    addNode(animation);
    gold_label->setColor(kGoldColour);
    gold_label->setPosition(engine::Vec2(0, -82));
    addChild(gold_label);
    price_label->setPosition(engine::Vec2(0, 2));
    // As a child of the button the price moves and hides with it, and its position counts from the
    // button's centre.
    buy_button->addChild(price_label);
    ingot_label->setColor(kIngotColour);
    ingot_label->setPosition(engine::Vec2(200, -179));
    addChild(ingot_label);
    buy_button->addTouchEventListener(this, &UIFightFail::on_btn_buy);
    return true;
}

bool UIFightFail::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

// show() calls reload() too. Whichever comes first takes the offer; the other finds the setting
// empty and only refreshes the ingots.
void UIFightFail::on_enter_finish() { reload(); }

UIFightFail* UIFightFail::Instance() { return UIBaseView::single_instance(g_instance); }

void UIFightFail::ShowFightFail() {
    UIFightFail* popup = Instance();
    if (popup == nullptr) return;
    popup->setLocalZOrder(class_tools::get_index());
    popup->show();
}

void UIFightFail::show() {
    setVisible(true);
    reload();
}

void UIFightFail::refresh_ingots() {
    const int32_t ingots = static_cast<int32_t>(g()->get_self_ingot());
    ingot_label->setString(std::to_string(ingots) + "元宝");
}

void UIFightFail::reload() {
    refresh_ingots();
    const std::string text = g()->get_config_value(kOfferSetting, std::string());
    // Without a pending offer the key, cost, gold and their labels stay as the last offer left
    // them.
    if (text.empty()) return;
    // Taken once: the setting is emptied before the text is read.
    g()->set_config_value(kOfferSetting, std::string());
    Json::Value offer;
    // The length is checked before any parsing. The setting is already empty at this point, so a
    // refused offer is not tried again by the next reload().
    if (text.size() > kMaxOfferBytes) {
        engine::log("relief offer refused: %zu bytes, more than %zu", text.size(), static_cast<size_t>(kMaxOfferBytes));
        return;
    }
    // The object test must come before the lookups below, since a JSON value of another type
    // cannot be indexed by a member name.
    if (!hall_json::parse(text, offer) || !offer.isObject()) {
        engine::log("relief offer refused: not a JSON object");
        return;
    }
    // An absent member reads as null and fails its type test. So {"cost": 30} sets cost to 30 and
    // keeps the earlier key and gold; isInt() also turns down numbers beyond the int range.
    if (offer["id"].isString()) award_key = offer["id"].asString();
    if (offer["cost"].isInt()) cost = offer["cost"].asInt();
    if (offer["gold"].isInt()) gold = offer["gold"].asInt();
    price_label->setString(class_tools::string_replace_key_with_integer("{NUM}元宝", "{NUM}", cost));
    gold_label->setString(class_tools::string_replace_key_with_integer("{NUM}金币", "{NUM}", gold));
}

void UIFightFail::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!ended(type)) return;
    popup_kit::play_click();
    // The overlay can be tapped away after its lock: a purchase still
    // outstanding is not sent again.
    if (call_.pending()) return;
    // Exactly enough ingots will do: with a cost of 30, a player with 30 buys and one with 29 gets
    // the hint. The hint receives the full cost, not the shortfall.
    if (cost > g()->get_self_ingot()) {
        UIFightFailHint::ShowFightFailHint(cost);
        return;
    }
    request_buy();
}

// The key is the only offer value passed to the call; cost and gold serve the labels and the check
// before it.
void UIFightFail::request_buy() {
    // The key is a script's text: encoded as a query value.
    call_.get(web_api::kReliefBuy, {{"{AWARDKEY}", award_key}}, kBuyPolicy,
              [this](const hall_reply::web_reply& reply) { on_http_buy(reply); });
}

void UIFightFail::on_http_buy(const hall_reply::web_reply& reply) {
    // When ShowAward() returns false, a plain toast confirms the purchase instead.
    if (!UIAward::ShowAward(reply.resdata)) UIHinting::ShowHinting(kBought, false);
    // The gold bought reaches the own values and every label showing them.
    g()->request_user_data();
    setVisible(false);
}

// Both bus handlers leave the offer setting alone, as they call refresh_ingots() and not reload();
// a message that arrives while the popup is hidden therefore cannot use up an offer.
void UIFightFail::on_update_user_data(engine::Ref*) { refresh_ingots(); }

void UIFightFail::on_update_pay_success(engine::Ref*) { refresh_ingots(); }
