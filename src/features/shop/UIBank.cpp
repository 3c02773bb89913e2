/*
 * Runs the bank popup on two pairs of numbers: the balances last confirmed (query_gold,
 * query_bank_gold) and the pending ones on screen (shown_gold, shown_bank_gold). Opening clears
 * the labels and asks for the balances, whose reply sets both pairs equal. Quick taps then shift
 * gold between the pending values only, in the direction of the selected tab, and nothing is sent
 * until confirm turns the pocket's difference into one move. A completed move copies the pending
 * pair over the confirmed one and queries again. Both requests go through call_, whose pending
 * state holds confirm back.
 */
#include "features/shop/UIBank.h"

#include <json/value.h>

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/web_api.h"
#include "core/hall_reply.h"
#include "engine/director.h"
#include "features/user/UINoble.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/popup_kit.h"
#include "ui/kit/web_call.h"

namespace {

UIBank* g_instance = nullptr;

constexpr const char kGoldFont[] = "common/bank/fnt_bank.fnt";
constexpr const char kLimitReached[] = "您当前存款已达到上限，提升贵族等级可提高存款上限！";
// Groups of four digits.
constexpr int kGroupedStyle = 1;
const engine::Color3B kLimitColour(123, 56, 38);
// The help picture's place from the overlay's centre.
const engine::Vec2 kHelpPicture(189, -16);

class_global_data* g() { return get_share_global_data(); }

// The balance query and the move: swallowing overlay, a lost reply is
// silent, a refused one toasts its envelope.
const web_policy kBankPolicy = [] {
    web_policy policy;
    policy.busy = web_policy::overlay::swallowing;
    policy.on_refused = web_policy::refused::envelope_text;
    return policy;
}();

// A button with a normal and a dimmed look.
UIButtonEx* add_two_state(engine::Node* parent, const char* normal, const char* dimmed, const engine::Vec2& at,
                          bool zoom) {
    UIButtonEx* button = popup_kit::add_button(parent, normal, at, zoom);
    if (button != nullptr) button->loadTextureDisabled(popup_kit::common_file(dimmed));
    return button;
}

// Look and touch change together, so a dimmed button also ignores taps.
void set_active(UIButtonEx* button, bool active) {
    button->setBright(active);
    button->setTouchEnabled(active);
}

// An integer member of a reply (another type reads as absent).
bool integer_member(const Json::Value& object, const char* key, long long& out) {
    // isObject comes first because jsoncpp's isMember may only be asked of an object or null. A
    // string such as "500" counts as absent, and out is left untouched on failure.
    if (!object.isObject() || !object.isMember(key) || !object[key].isInt64()) return false;
    out = static_cast<long long>(object[key].asInt64());
    return true;
}

}  // namespace

// The slot is emptied only while it still points here, so the end of an older bank cannot drop a
// newer one.
UIBank::~UIBank() {
    if (g_instance == this) g_instance = nullptr;
}

// Builds the widgets first, checks them for null in one place, and only then positions them and
// hooks up the listeners. False means the popup cannot be used.
bool UIBank::init() {
    if (!UIPopups::init()) return false;
    loadTexture(popup_kit::common_file("common/bank/back.png"));
    setSize(engine::Size(kWidth, kHeight));
    using engine::Vec2;
    if (popup_kit::add_picture(this, "common/bank/title.png", Vec2(0, kHeight / 2 - popup_kit::kTitleInset)) ==
        nullptr) {
        return false;
    }
    engine::ui::ImageView* gold_icon = popup_kit::add_picture(this, "common/bank/gold.png", Vec2(-250, 138));
    engine::ui::ImageView* bank_icon = popup_kit::add_picture(this, "common/bank/bank.png", Vec2(-250, 93));
    gold_label = engine::ui::TextBMFont::create("", popup_kit::common_file(kGoldFont));
    bank_gold_label = engine::ui::TextBMFont::create("", popup_kit::common_file(kGoldFont));
    limit_label = popup_kit::add_label(this, "", kLimitFontSize, Vec2(214, 135));
    help_button = popup_kit::add_button(this, "common/bank/img_question.png", Vec2(237, 134), false);
    noble_button = popup_kit::add_button(this, "common/bank/btn_noble.png", Vec2(176, 97), false);
    engine::ui::ImageView* option_back =
        popup_kit::add_picture(this, "common/bank/img_option_back.png", Vec2(0, -75));
    tab_out = add_two_state(this, "common/bank/tab_out_1.png", "common/bank/tab_out_2.png", Vec2(-120, 20), false);
    tab_in = add_two_state(this, "common/bank/tab_in_1.png", "common/bank/tab_in_2.png", Vec2(120, 20), false);
    const Vec2 quick_at[4] = {Vec2(-155, -54), Vec2(0, -55), Vec2(155, -55), Vec2(-155, -146)};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "common/bank/btn_quick_" + std::to_string(i + 1) + ".png";
        // Both looks use the same picture. The null test sits in the loop because the joint check
        // further down leaves the quick buttons out.
        quick[i] = add_two_state(this, name.c_str(), name.c_str(), quick_at[i], true);
        if (quick[i] == nullptr) return false;
    }
    // The two confirms share one spot; select_tab shows one and hides the other.
    ok_in = add_two_state(this, "common/bank/btn_in.png", "common/bank/btn_disin.png", Vec2(76, -145), true);
    ok_out = add_two_state(this, "common/bank/btn_out.png", "common/bank/btn_disout.png", Vec2(76, -145), true);
    help = UIButtonEx::create();
    if (gold_icon == nullptr || bank_icon == nullptr || gold_label == nullptr || bank_gold_label == nullptr ||
        limit_label == nullptr || help_button == nullptr || noble_button == nullptr || option_back == nullptr ||
        tab_out == nullptr || tab_in == nullptr || ok_in == nullptr || ok_out == nullptr || help == nullptr) {
        return false;
    }
    // Anchored at the left edge, icons and gold labels keep their start in place while the numbers
    // grow to the right.
    gold_icon->setAnchorPoint(Vec2(0, 0.5f));
    bank_icon->setAnchorPoint(Vec2(0, 0.5f));
    for (engine::ui::TextBMFont* label : {gold_label, bank_gold_label}) {
        label->setAnchorPoint(Vec2(0, 0.5f));
        addChild(label);
    }
    gold_label->setPosition(Vec2(-130, 135));
    bank_gold_label->setPosition(Vec2(-130, 93));
    // Anchored at the right edge, so a longer limit text grows to the left, away from the help
    // button.
    limit_label->setAnchorPoint(Vec2(1, 0.5f));
    limit_label->setColor(kLimitColour);

    // The help overlay covers the visible screen and hides on a tap; it
    // stands at the popup's centre, and its picture is measured from the
    // overlay's centre like every widget child.
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    help->loadTextureNormal(popup_kit::common_file("common/kong.png"));
    // Nine-patch scaling, with the size no longer taken from the picture, lets setSize stretch the
    // overlay over the whole screen.
    help->setScale9Enabled(true);
    help->ignoreContentAdaptWithSize(false);
    help->setSize(screen);
    help->setPosition(Vec2(0, 0));
    help->setLocalZOrder(kHelpZOrder);
    // Hidden and untouchable until the help button is tapped; on_btn_help and on_btn_help_bg flip
    // both settings together.
    help->setVisible(false);
    help->setTouchEnabled(false);
    help->setName("help_overlay");
    addChild(help);
    help_picture = popup_kit::add_picture(help, "common/bank/img_help.png", kHelpPicture);
    if (help_picture == nullptr) return false;

    tab_out->addTouchEventListener(this, &UIBank::on_btn_tab_out);
    tab_in->addTouchEventListener(this, &UIBank::on_btn_tab_in);
    quick[0]->addTouchEventListener(this, &UIBank::on_btn_quick_1);
    quick[1]->addTouchEventListener(this, &UIBank::on_btn_quick_2);
    quick[2]->addTouchEventListener(this, &UIBank::on_btn_quick_3);
    quick[3]->addTouchEventListener(this, &UIBank::on_btn_quick_4);
    // Both confirms run the same handler, which reads the direction of the move from the pending
    // values and not from the button.
    ok_in->addTouchEventListener(this, &UIBank::on_btn_ok);
    ok_out->addTouchEventListener(this, &UIBank::on_btn_ok);
    help_button->addTouchEventListener(this, &UIBank::on_btn_help);
    help->addTouchEventListener(this, &UIBank::on_btn_help_bg);
    noble_button->addTouchEventListener(this, &UIBank::on_btn_noble);
    return true;
}

bool UIBank::page_context(int& id, std::string& text) {
    id = 0;
    text.clear();
    return true;
}

UIBank* UIBank::Instance() { return UIBaseView::single_instance(g_instance); }

void UIBank::ShowBank() {
    UIBank* bank = Instance();
    if (bank == nullptr) return;
    bank->setLocalZOrder(class_tools::get_index());
    bank->show();
}

// The labels are blanked so that figures from an earlier opening are not seen while the query
// runs. The confirms stay off until a quick amount is tapped.
void UIBank::show() {
    setVisible(true);
    select_tab(kTakeOut);
    set_confirms_active(false);
    gold_label->setString("");
    bank_gold_label->setString("");
    request_query_gold();
}

// The selected tab is the inactive one: it takes its dimmed look and cannot be tapped again.
// Pending values are kept across a switch, so taps on both tabs add up to one net change.
void UIBank::select_tab(int new_direction) {
    const bool out = new_direction == kTakeOut;
    set_active(tab_out, !out);
    set_active(tab_in, out);
    ok_out->setVisible(out);
    ok_in->setVisible(!out);
    direction = new_direction;
}

void UIBank::set_confirms_active(bool active) {
    set_active(ok_in, active);
    set_active(ok_out, active);
}

void UIBank::on_btn_tab_out(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    select_tab(kTakeOut);
}

void UIBank::on_btn_tab_in(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    select_tab(kPutIn);
}

// index must be 0 to 3, a place in kQuickAmounts; the four listeners above pass it as a constant.
void UIBank::quick_tap(engine::ui::Widget::TouchEventType type, int index) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    revise_gold(kQuickAmounts[index]);
}

void UIBank::on_btn_quick_1(engine::Ref*, engine::ui::Widget::TouchEventType type) { quick_tap(type, 0); }
void UIBank::on_btn_quick_2(engine::Ref*, engine::ui::Widget::TouchEventType type) { quick_tap(type, 1); }
void UIBank::on_btn_quick_3(engine::Ref*, engine::ui::Widget::TouchEventType type) { quick_tap(type, 2); }
void UIBank::on_btn_quick_4(engine::Ref*, engine::ui::Widget::TouchEventType type) { quick_tap(type, 3); }

void UIBank::revise_gold(long long amount) {
    // Both confirms wake up, the hidden one too, so the other tab's confirm is ready after a
    // switch.
    set_confirms_active(true);
    if (direction == kTakeOut) {
        // Capped at what the bank holds, so the pending value cannot drop below zero: with 30000
        // in the bank, a tap on 100000 moves 30000.
        const long long moved = std::min(shown_bank_gold, amount);
        shown_bank_gold -= moved;
        shown_gold += moved;
    } else {
        const long long moved = std::min(shown_gold, amount);
        // A limit of 0 or below means none, so both limit tests need deposit_limit > 0. A bank
        // already at its limit gets only the toast, and the amounts stay as they are.
        if (deposit_limit > 0 && shown_bank_gold >= deposit_limit) {
            UIHinting::ShowHinting(kLimitReached, false);
        } else if (deposit_limit > 0 && shown_bank_gold + moved >= deposit_limit) {
            // Fills the bank exactly to the limit and leaves the rest in the pocket, keeping the
            // sum unchanged. With 200000 in the pocket, 450000 in the bank and a limit of 500000,
            // a tap on 100000 moves just 50000: 150000 and 500000. The pocket must be set first,
            // as it needs the old bank value.
            shown_gold = shown_gold + shown_bank_gold - deposit_limit;
            shown_bank_gold = deposit_limit;
        } else {
            shown_gold -= moved;
            shown_bank_gold += moved;
        }
    }
    reload_data();
}

void UIBank::on_btn_ok(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    // The overlay can be tapped away after its lock: a reply still pending
    // keeps the values it will set, so nothing else is sent meanwhile.
    if (call_.pending()) return;
    // Only the net change of the pocket counts. From 50000, taking out 100000 and putting 10000
    // back leaves 140000, so one move out of 90000 is sent, even from the put-in tab. When the
    // taps cancel out, nothing is sent.
    if (shown_gold > query_gold) {
        request_access_gold(shown_gold - query_gold, kMoveOut);
    } else if (shown_gold < query_gold) {
        request_access_gold(query_gold - shown_gold, kMoveIn);
    }
}

void UIBank::on_btn_help(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    help->setVisible(true);
    help->setTouchEnabled(true);
}

void UIBank::on_btn_help_bg(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    help->setVisible(false);
    help->setTouchEnabled(false);
}

void UIBank::on_btn_noble(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    UINoble::ShowNoble(kOwnNobleLevel);
}

void UIBank::request_query_gold() {
    call_.get(web_api::kBankQuery, {}, kBankPolicy,
              [this](const hall_reply::web_reply& reply) { on_http_query_gold(reply); });
}

// From 10000 up the limit is shown in whole units of ten thousand, by integer division: 500000
// gives 50, while 9999 is written out in full.
std::string UIBank::limit_text(long long limit) {
    if (limit <= 0) return "无存款上限";
    if (limit >= kTenThousand) {
        return class_tools::string_replace_key("(存款上限{NUM}万)", "{NUM}", std::to_string(limit / kTenThousand));
    }
    return class_tools::string_replace_key("(存款上限{NUM})", "{NUM}", std::to_string(limit));
}

void UIBank::on_http_query_gold(const hall_reply::web_reply& reply) {
    long long pocket = 0;
    long long bank = 0;
    // A reply without both balances is no balance: never store 0 as the
    // player's gold.
    if (!integer_member(reply.resdata, "bodygold", pocket) || !integer_member(reply.resdata, "gold", bank)) return;
    // The shared user data is updated along with the popup, so both hold the same two balances.
    g()->set_self_gold(pocket);
    g()->set_self_bank_gold(bank);
    g()->update_user_data();
    // Confirmed and pending values start out equal, which discards any unsent quick taps and
    // leaves confirm nothing to send.
    query_gold = shown_gold = pocket;
    query_bank_gold = shown_bank_gold = bank;
    // Indexing is sound here because integer_member has already found resdata to be an object. A
    // missing or non-integer size becomes -1, which limit_text and revise_gold both take as no
    // limit.
    const Json::Value& size = reply.resdata["size"];
    deposit_limit = size.isInt() ? size.asInt() : -1;
    limit_label->setString(limit_text(deposit_limit));
    reload_data();
}

// amount is the positive size of the move; type alone carries its direction, kMoveOut or kMoveIn.
void UIBank::request_access_gold(long long amount, int type) {
    call_.get(web_api::kBankAccess, {{"{OPGOLD}", static_cast<int64_t>(amount)}, {"{OPTYPE}", type}}, kBankPolicy,
              [this](const hall_reply::web_reply& reply) { on_http_access_gold(reply); });
}

void UIBank::on_http_access_gold(const hall_reply::web_reply& reply) {
    // The move is done: the pending values are now the balances, whatever
    // the re-query brings.
    query_gold = shown_gold;
    query_bank_gold = shown_bank_gold;
    UIHinting::ShowHinting(reply.resmsg, false);
    request_query_gold();
}

// Draws the pending values, not the confirmed ones, so every change to shown_gold or
// shown_bank_gold has to be followed by this call to appear.
void UIBank::reload_data() {
    gold_label->setString(class_tools::number_to_string(shown_gold, kGroupedStyle));
    bank_gold_label->setString(class_tools::number_to_string(shown_bank_gold, kGroupedStyle));
}
