// The lobby's top and bottom bars: building, the two layouts, the top bar's
// refresh from the own data and every button handler.
#include <algorithm>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "core/hall_json.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/ui/image_view.h"
#include "engine/value.h"
#include "features/activity/UIActivity.h"
#include "features/activity/UICornucopia.h"
#include "features/activity/UILottery.h"
#include "features/activity/UIRegression.h"
#include "features/contest/UIGameHelp.h"
#include "features/exchange/UIExchange.h"
#include "features/shop/UIBank.h"
#include "features/shop/UIBankHint.h"
#include "features/shop/UIShop.h"
#include "features/shop/UISimpleShop.h"
#include "features/social/UISystemNotice.h"
#include "features/user/UINoble.h"
#include "features/user/UIUserCenter.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "scenes/logon/UISetting.h"
#include "net/class_game_action.h"
#include "net/class_game_room.h"
#include "scenes/lobby/layer_room.h"
#include "scenes/lobby/lobby_game_panel.h"
#include "scenes/lobby/lobby_panels.h"
#include "scenes/lobby/lobby_switch_panel.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/UIMessageBox.h"
#include "web/UIGameUpdate.h"
#include "web/UIWebImage.h"
#include "web/class_global_web_data.h"

using feature_bits::kModule2Contest;
using feature_bits::kModule2Cornucopia;
using feature_bits::kModule2ExchangeActive;
using feature_bits::kModule2ExchangeProps;
using feature_bits::kModule2NewShop;
using feature_bits::kModule2Newbie;
using feature_bits::kModule2Noble;
using feature_bits::kModuleActivity;
using feature_bits::kModuleBank;
using feature_bits::kModuleCustomerService;
using feature_bits::kModuleExchange;
using feature_bits::kModuleFirstShop;
using feature_bits::kModuleNotice;
using feature_bits::kModuleShop;
using feature_bits::kModuleTask;

namespace {
// The path is looked up again on each call from the resource id the global data holds at that
// moment, so a picture keeps the id that was current when its widget was built.
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

// The load state of the shared discount data (2: loaded).
int discount_state() { return get_share_global_web_data()->discount_state; }

float visible_width() { return engine::Director::getInstance()->getVisibleSize().width; }

void send_event(const char* name) { get_share_game_action()->send_button_event(name); }

void post_task(const std::string& text) {
    get_share_game_observer()->post("MSG_DO_TASK", engine::String::create(text));
}

// Integer or bool member of a package file: a member of another type reads
// as absent.
long long json_int(const Json::Value& object, const char* name) {
    // The const lookup gives jsoncpp's null value for a missing name instead of adding a member,
    // and null fails the type test. The object must really be a JSON object, because jsoncpp does
    // not accept a name lookup on an array, string or number; build_bottom_bar tests isObject
    // before it calls.
    const Json::Value& value = object[name];
    // isInt64 first: asInt64 throws for integers beyond its range.
    return value.isInt64() ? value.asInt64() : 0;
}
bool json_bool(const Json::Value& object, const char* name) {
    // A number such as 1 is no bool and reads as false, so the file has to say true literally.
    const Json::Value& value = object[name];
    return value.isBool() ? value.asBool() : false;
}
}  // namespace

// Common path for the buttons of both bars. The parent takes the button as its child, and named_
// keeps a plain entry for lookups by name. Names share one map across both bars, so a second
// widget with the same name would replace the first in button() and widget().
UIButtonEx* layer_room::make_button(engine::Node* parent, const std::string& name, const std::string& picture,
                                    void (layer_room::*handler)(engine::Ref*, touch_type), bool visible) {
    UIButtonEx* button = UIButtonEx::create();
    button->loadTextureNormal(common_file(picture));
    button->setPressedActionEnabled(true);
    button->setName(name);
    // A null handler leaves the button without a listener; the caller may then attach its own, as
    // build_top_bar does for the noble badge.
    if (handler != nullptr) button->addTouchEventListener(this, handler);
    button->setVisible(visible);
    parent->addChild(button);
    named_[name] = button;
    return button;
}

// Gives a button with an invisible face whose touch area is the given size and not that of the
// picture. What the player sees comes from the top animation that the caller or the data refresh
// plays on it.
UIButtonEx* layer_room::make_clear_button(engine::Node* parent, const std::string& name, engine::Size size,
                                          void (layer_room::*handler)(engine::Ref*, touch_type), bool visible) {
    UIButtonEx* button = make_button(parent, name, "common/transparent.png", handler, visible);
    button->setScale9Enabled(true);
    button->setSize(size);
    // Must follow setSize, since the tip's place is worked out from the button's size.
    place_tip(button);
    return button;
}

// Puts the dot at a third of the button's width and height, moved sideways by dx: a 90 by 60
// button with dx 5 gets its tip at (35, 20). The place is computed once, so call this again after
// any change of size or picture.
void layer_room::place_tip(UIButtonEx* button, float dx) {
    const engine::Size size = button->getSize();
    button->tip->setPosition(engine::Vec2(size.width / 3 + dx, size.height / 3));
}

// Gives null for an unknown name and also for a widget of another type: "gold_box" is registered
// but is an image, so it can be had through widget() and not from here.
UIButtonEx* layer_room::button(const std::string& name) const {
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : dynamic_cast<UIButtonEx*>(it->second);
}

engine::ui::Widget* layer_room::widget(const std::string& name) const {
    // find is used because the map's [] would insert an empty entry for an unknown name, and it
    // cannot be called in a const method.
    auto it = named_.find(name);
    return it == named_.end() ? nullptr : it->second;
}

// Builds one currency box and returns it through the two references. The caller still has to add
// the listener and the named_ entry, because the box does not pass through make_button.
void layer_room::build_box(engine::ui::Widget*& box, UILabelEx*& label, const char* icon, bool visible) {
    class_global_data* global = get_share_global_data();
    auto* image = engine::ui::ImageView::create(common_file("scene_room/info_back.png"));
    box = image;
    auto* coin = engine::ui::ImageView::create(common_file(icon));
    coin->setPosition(engine::Vec2(-62, 0));
    image->addChild(coin);
    label = UILabelEx::create();
    label->setFontSize(22);
    label->setColor(engine::Color3B(255, 255, 255));
    // Anchored at the middle of its left edge, so a longer amount grows to the right, away from
    // the coin.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(-40, -2));
    image->addChild(label);
    auto* plus = engine::ui::ImageView::create(common_file("scene_room/btn_add.png"));
    plus->setPosition(engine::Vec2(60, -3));
    plus->setVisible(global->have_module(kModuleShop));
    image->addChild(plus);
    // Without the shop module the box takes no touches and shows no plus sign. This covers the
    // lottery box too, whose handler has no module test of its own.
    image->setTouchEnabled(global->have_module(kModuleShop));
    image->setVisible(visible);
    top_bar_->addChild(image);
}

// Builds the whole bar and lays it out once. The three parts, for lobby, rule and contest, lie on
// top of each other at the same place, while the boxes and the buttons on the right belong to the
// bar itself and stay whichever part is shown.
void layer_room::build_top_bar() {
    class_global_data* global = get_share_global_data();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    // The limit of 1300 is the same one do_layout_top uses for its widest class; pictures and
    // positions should change at the same width.
    const char* top_back = W > 1300 ? "scene_room/top4.png" : "scene_room/top1.png";

    top_bar_ = engine::ui::Widget::create();
    top_bar_->setSize(engine::Size(W, kBarHeight));
    top_bar_->setAnchorPoint(engine::Vec2(0, 0));
    // With the anchor at the lower left corner, this y brings the bar's upper edge level with the
    // top of the visible area.
    top_bar_->setPosition(engine::Vec2(0, visible.height - kBarHeight));
    addChild(top_bar_, 10);

    // Makes one part as large as the bar, so child positions in a part and in the bar itself use
    // the same coordinates.
    auto make_part = [&](const char* back, bool shown) {
        engine::ui::Widget* part = engine::ui::Widget::create();
        part->setSize(engine::Size(W, kBarHeight));
        part->setAnchorPoint(engine::Vec2(0, 0));
        part->setPosition(engine::Vec2(0, 0));
        auto* image = engine::ui::ImageView::create(common_file(back));
        // The picture hangs from the bar's upper edge, so one that is taller than the bar reaches
        // down below it instead of leaving the top.
        image->setAnchorPoint(engine::Vec2(0, 1));
        image->setPosition(engine::Vec2(0, kBarHeight));
        // The negative order keeps the picture behind the children that are added to the part
        // later.
        part->addChild(image, -1);
        part->setVisible(shown);
        top_bar_->addChild(part);
        return part;
    };
    lobby_top_ = make_part(W > 1300 ? "scene_room/top3.png" : "scene_room/top.png", true);
    rule_top_ = make_part(top_back, false);
    contest_top_ = make_part(top_back, false);

    UIUserFace* face = UIUserFace::create();
    face->setTouchEnabled(true);
    face->addTouchEventListener(this, &layer_room::on_btn_head);
    lobby_top_->addChild(face);
    // head_ is used as a plain widget for the layout, and on_update_user_data casts it back to
    // UIUserFace without a check, so it must go on pointing at this kind of object.
    head_ = face;
    named_["head"] = face;
    nickname_ = UILabelEx::create();
    nickname_->setFontSize(22);
    nickname_->setColor(engine::Color3B(255, 255, 255));
    nickname_->setAnchorPoint(engine::Vec2(0, 0.5f));
    lobby_top_->addChild(nickname_);
    top_noble_ =
        make_clear_button(lobby_top_, "top_noble", kPromotionSize, nullptr, global->have_module2(kModule2Noble));
    // Takes back the press effect that make_button switches on for each button.
    top_noble_->setPressedActionEnabled(false);
    top_noble_->addTouchEventListener(this, &layer_room::on_btn_noble);

    rule_title_ = engine::ui::ImageView::create();
    rule_title_->setAnchorPoint(engine::Vec2(0, 0.5f));
    rule_top_->addChild(rule_title_);
    rules_ = make_button(rule_top_, "rules", "common/transparent.png", &layer_room::on_btn_rule, true);
    // The rules button shows its picture through its tip, always visible.
    rules_->tip->loadTexture(common_file("scene_room/rule.png"));
    rules_->tip->setVisible(true);
    contest_title_ = engine::ui::ImageView::create(common_file("common/contest/img_title.png"));
    contest_title_->setAnchorPoint(engine::Vec2(0, 0.5f));
    contest_top_->addChild(contest_title_);

    // Return and close start hidden and get the same position in do_layout_top, so code that shows
    // one has to hide the other.
    return_ = make_button(top_bar_, "return", "scene_room/btn_return.png", &layer_room::on_btn_return, false);
    close_ = make_button(top_bar_, "close", "scene_room/btn_close.png", &layer_room::on_btn_close, false);

    build_box(gold_box_, gold_label_, "scene_room/gold.png", true);
    gold_box_->addTouchEventListener(this, &layer_room::on_btn_gold);
    named_["gold_box"] = gold_box_;
    build_box(ingot_box_, ingot_label_, "scene_room/ingot.png", global->have_module2(kModule2NewShop));
    ingot_box_->addTouchEventListener(this, &layer_room::on_btn_ingot);
    named_["ingot_box"] = ingot_box_;
    build_box(lottery_box_, lottery_label_, "scene_room/lotter.png", false);
    lottery_box_->addTouchEventListener(this, &layer_room::on_btn_lotter);
    named_["lottery_box"] = lottery_box_;
    // Leaves one of the ingot and lottery boxes visible, as the layout has room for a single box
    // beside the gold. With the new shop it is the ingot box; otherwise the lottery box if the
    // exchange module is on, and the ingot box again if it is not.
    if (ingot_box_->isVisible()) {
        lottery_box_->setVisible(false);
    } else if (global->have_module(kModuleExchange)) {
        lottery_box_->setVisible(true);
    } else {
        ingot_box_->setVisible(true);
    }

    // Group prop 220001 decides between two promotions: value 0 allows the first-charge button,
    // any other value allows the cornucopia button created next, so the two do not start out
    // together.
    shop_first_ = make_clear_button(top_bar_, "shop_first", kPromotionSize, &layer_room::on_btn_shop_first,
                                    global->have_module(kModuleShop) && global->have_module(kModuleFirstShop) &&
                                        global->get_group_prop_value_by_id(220001) == 0);
    shop_first_->playTopAnimation(common_file("ani/ani_shop_first/ani_shop_first.json"), "ani_shop_first", 0);
    cornucopia_ = make_clear_button(
        top_bar_, "cornucopia", kPromotionSize, &layer_room::on_btn_cornucopia,
        global->have_module2(kModule2Cornucopia) && global->get_group_prop_value_by_id(220001) != 0 &&
            global->have_module(kModuleShop) && global->get_group_prop_value_by_id(220015) > 0);
    cornucopia_->playTopAnimation(common_file("ani/ani_cornucopia/hall_jubaopen.json"), "hall_jubaopen", 0);
    // Two independent pairs, either of which is enough. If 220018 has the value 3 and the state of
    // 220016 is 0, the dot shows; if that state is 1, the answer depends on 220019 and 220017.
    const bool cornucopia_tip =
        (global->get_group_prop_value_by_id(220018) > 0 && global->get_group_prop_state_by_id(220016) != 1) ||
        (global->get_group_prop_value_by_id(220019) > 0 && global->get_group_prop_state_by_id(220017) != 1);
    if (cornucopia_tip) cornucopia_->show_tip(false);
    // Starts hidden; on_update_user_data shows it when the state of group prop 101023 is 1. It has
    // a picture of its own, so the scaling, size and tip that make_clear_button would set are done
    // by hand below.
    regression_ = make_button(top_bar_, "regression", "scene_room/btn_regression.png", &layer_room::on_btn_regression,
                              false);
    regression_->setScale9Enabled(true);
    regression_->setSize(kRegressionSize);
    place_tip(regression_, kPromotionTipShift);
    newbie_task_ =
        make_clear_button(top_bar_, "newbie_task", kPromotionSize, &layer_room::on_btn_newbie_task,
                          global->have_module2(kModule2Newbie) && global->get_group_prop_state_by_id(101022) == 1);
    // Replaces the unshifted place that make_clear_button has just given the tip.
    place_tip(newbie_task_, kPromotionTipShift);
    newbie_task_->playTopAnimation(common_file("ani/ani_newbie_task/ani_newbie_task.json"), "ani_newbie_task", 0);
    setting_ = make_button(top_bar_, "setting", "scene_room/btn_setting.png", &layer_room::on_btn_setting, true);
    notice_ = make_button(top_bar_, "notice", "scene_room/btn_notice.png", &layer_room::on_btn_notice,
                          global->have_module(kModuleNotice));
    notice_->set_bubble_direction(0);
    notice_->tip->setPosition(kNoticeTip);
    package_ = make_button(top_bar_, "package", "scene_room/btn_package.png", &layer_room::on_btn_package, true);
    package_->set_bubble_direction(0);
    package_->tip->setPosition(kPackageTip);
    // Comes last because the layout uses the widgets of all three parts, the boxes and the buttons
    // without null checks and reads which of them are visible.
    do_layout_top();
}

// Builds the lower bar in three steps whose order matters: create the buttons, mostly hidden, then
// show those whose module is on, then lay out the row from what is visible.
void layer_room::build_bottom_bar() {
    class_global_data* global = get_share_global_data();
    const float W = visible_width();
    bottom_bar_ = engine::ui::Widget::create();
    bottom_bar_->setSize(engine::Size(W, kBarHeight));
    bottom_bar_->setAnchorPoint(engine::Vec2(0, 0));
    bottom_bar_->setPosition(engine::Vec2(0, 0));
    addChild(bottom_bar_, 10);
    auto* back = engine::ui::ImageView::create(common_file("scene_room/bottom.png"));
    back->setAnchorPoint(engine::Vec2(0, 0));
    back->setPosition(engine::Vec2(0, 0));
    bottom_bar_->addChild(back, -1);

    shop_ = make_clear_button(bottom_bar_, "shop", kShopSize, &layer_room::on_btn_shop, false);
    // Overrides the tip place set by make_clear_button.
    shop_->tip->setPosition(kShopTip);
    shop_->playTopAnimation(common_file("ani/ani_shop/ani_shop.json"), "ani_shop", 0);
    activity_ = make_button(bottom_bar_, "activity", "scene_room/btn_activity.png", &layer_room::on_btn_activity, false);
    bottom_noble_ = make_button(bottom_bar_, "bottom_noble", "scene_room/btn_noble.png", &layer_room::on_btn_noble, false);
    exchange_ = make_button(bottom_bar_, "exchange", "scene_room/btn_exchange.png", &layer_room::on_btn_exchange, false);
    place_tip(exchange_);
    task_ = make_button(bottom_bar_, "task", "scene_room/btn_task.png", &layer_room::on_btn_task, false);
    place_tip(task_);
    task_->set_bubble_direction(1);
    customer_ = make_button(bottom_bar_, "customer", "scene_room/btn_customer.png", &layer_room::on_btn_customer, false);
    customer_->set_bubble_direction(1);
    bank_ = make_button(bottom_bar_, "bank", "scene_room/btn_bank.png", &layer_room::on_btn_bank, false);
    // Needs both the module bit and data for game 124, the same id that on_btn_contest opens. Its
    // visibility also changes the positions of the other bottom buttons.
    contest_btn_ = make_button(bottom_bar_, "contest", "scene_room/btn_contest.png", &layer_room::on_btn_contest,
                               global->have_module2(kModule2Contest) && global->get_game_data(124));
    // The site start, rule start and more game buttons stay hidden here and share one position in
    // do_layout_bottom; one of them at a time is meant to be visible.
    site_start_ = make_button(bottom_bar_, "site_start", "scene_room/btn_site_start.png", &layer_room::on_btn_site_start,
                              false);
    site_start_->playTopAnimation(common_file("ani/ani_start_game/ani_start_game.json"), "ani_start_game", 1);
    rule_start_ = make_button(bottom_bar_, "rule_start", "scene_room/btn_rule_start.png", &layer_room::on_btn_rule_start,
                              false);
    rule_start_->playTopAnimation(common_file("ani/ani_start_game/ani_start_game.json"), "ani_start_game", 1);
    rule_start_title_ = engine::ui::Text::create();
    rule_start_title_->setFontSize(18);
    rule_start_title_->setColor(engine::Color3B(140, 30, 10));
    rule_start_title_->setPosition(engine::Vec2(0, -20));
    // The caption lies on the button, so it must not take touches, or a press on the text would
    // not reach the button.
    rule_start_title_->setTouchEnabled(false);
    rule_start_->addChild(rule_start_title_, 20);
    more_game_ = make_button(bottom_bar_, "more_game", "scene_room/btn_more_game.png", &layer_room::on_btn_more_game,
                             false);
    more_game_->playTopAnimation(common_file("ani/ani_start_game/ani_start_game.json"), "ani_start_game", 1);

    shop_->setVisible(global->have_module(kModuleShop));
    activity_->setVisible(global->have_module(kModuleActivity));
    bottom_noble_->setVisible(global->have_module2(kModule2Noble));
    exchange_->setVisible(global->have_module(kModuleExchange));
    task_->setVisible(global->have_module(kModuleTask));
    customer_->setVisible(global->have_module(kModuleCustomerService));
    bank_->setVisible(global->have_module(kModuleBank));

    // Seasonal activity picture from package 3000.
    const std::string config = engine::FileUtils::getInstance()->getStringFromFile(
        global->get_common_file(3000, "icon/config.json"));
    Json::Value root;
    if (!config.empty() && parse_json_text(config, root) && root.isObject()) {
        const long long show = json_int(root, "show_time");
        const long long hide = json_int(root, "hide_time");
        // The window is measured by the server's time, not the device clock, and both ends belong
        // to it: with 1000 to 2000 the picture still shows at 2000. A missing hide_time reads as
        // 0, so the window is closed for any later time; a missing show_time leaves it open from
        // 0.
        const long long now = global->get_server_time();
        if (show <= now && now <= hide) {
            activity_->loadTextureNormal(global->get_common_file(3000, "icon/btn_activity.png"));
            if (json_bool(root, "animation")) {
                activity_->playTopAnimation(global->get_common_file(3000, "icon/ani_activity.json"), "ani_activity", 0);
            }
        }
    }
    // After the seasonal picture, which may change the button's size.
    place_tip(activity_);
    // The row is built from visible buttons, so this has to follow the module tests above.
    do_layout_bottom();
}

// Places everything in the top bar for the present width and visibility. Nothing triggers it by
// itself: after showing or hiding a top bar widget or changing the nickname it has to be called
// again.
void layer_room::do_layout_top() {
    const float W = visible_width();
    // Selects the column of the tables below. The comparisons are strict, so a width of exactly
    // 1300 is class 1 and exactly 1100 is class 2.
    const int width_class = W > 1300 ? 0 : (W > 1100 ? 1 : 2);
    // Height of the return and close buttons, which sit lower while the lobby part is shown.
    const float d = lobby_top_->isVisible() ? 55 : 65;
    const float back_x[] = {60, 40, 40};
    const float title_x[] = {110, 90, 85};
    const float head_x[] = {128, 108, 104};
    const float nick_x[] = {170, 150, 145};
    const float noble_gap[] = {40, 60, 30};
    const float first_x[] = {410, 405, 320};
    const float next_with_first[] = {510, 495, 400};
    const float promo_step[] = {100, 90, 80};
    const float right_x[] = {W - 60, W - 40, W - 40};
    const float right_step[] = {80, 80, 70};
    const float box_gap[] = {50, 50, 40};
    const float box_step[] = {180, 180, 160};

    return_->setPosition(engine::Vec2(back_x[width_class], d));
    close_->setPosition(engine::Vec2(back_x[width_class], d));
    rule_title_->setPosition(engine::Vec2(title_x[width_class], 65));
    contest_title_->setPosition(engine::Vec2(title_x[width_class], 65));
    head_->setPosition(engine::Vec2(head_x[width_class], 55));
    nickname_->setPosition(engine::Vec2(nick_x[width_class], 65));
    // The badge follows the end of the nickname, so the name's text must be set first. In class 0
    // a name 100 wide puts it at 170 + 100 + 40 = 310.
    top_noble_->setPosition(
        engine::Vec2(nickname_->getPositionX() + nickname_->getContentSize().width + noble_gap[width_class], 65));

    // The promotions fill up from the left without gaps. In class 1 with the first-charge button
    // it stands at 405 and the others at 495 and 585; without it the first visible one moves to
    // 405.
    float x = first_x[width_class];
    if (shop_first_->isVisible()) {
        shop_first_->setPosition(engine::Vec2(first_x[width_class], 60));
        x = next_with_first[width_class];
    }
    for (UIButtonEx* promo : {cornucopia_, regression_, newbie_task_}) {
        if (!promo->isVisible()) continue;
        promo->setPosition(engine::Vec2(x, 60));
        x += promo_step[width_class];
    }

    // Runs from the right edge to the left. At width 1400 with all three buttons, they stand at
    // 1340, 1260 and 1180, the second box at 1050 and the gold box at 870. A hidden notice button
    // moves all that follows it 80 to the right.
    float right = right_x[width_class];
    for (UIButtonEx* item : {setting_, notice_, package_}) {
        if (!item->isVisible()) continue;
        item->setPosition(engine::Vec2(right, 65));
        right -= right_step[width_class];
    }
    right -= box_gap[width_class];
    // There is one place beside the gold box. The lottery box wins if both are visible, and if
    // neither is, the gold box takes the place itself.
    engine::ui::Widget* second = lottery_box_->isVisible() ? lottery_box_ : (ingot_box_->isVisible() ? ingot_box_ : nullptr);
    if (second != nullptr) {
        second->setPosition(engine::Vec2(right, 65));
        right -= box_step[width_class];
    }
    gold_box_->setPosition(engine::Vec2(right, 65));
}

// Places the bottom row from left to right and the start and contest buttons from the right edge.
// Call it again whenever a bottom button is shown or hidden.
void layer_room::do_layout_bottom() {
    const float W = visible_width();
    std::vector<UIButtonEx*> shown;
    for (UIButtonEx* item : {activity_, bottom_noble_, exchange_, task_, customer_, bank_}) {
        if (item->isVisible()) shown.push_back(item);
    }
    const bool contest = contest_btn_->isVisible();
    if (W > 1300) {
        for (UIButtonEx* start : {more_game_, rule_start_, site_start_}) start->setPosition(engine::Vec2(W - 140, 48));
        contest_btn_->setPosition(engine::Vec2(W - 360, 48));
    } else {
        // On narrower screens a visible contest button pushes the start button 30 to the right and
        // stands 190 to its left: at width 1200 they are at 1090 and 900, while a start button
        // alone is at 1060.
        const float s = contest ? 30 : 0;
        for (UIButtonEx* start : {more_game_, rule_start_, site_start_})
            start->setPosition(engine::Vec2(W - 140 + s, 48));
        contest_btn_->setPosition(engine::Vec2(W - 140 + s - 190, 48));
    }
    shop_->setPosition(engine::Vec2(W > 1300 ? 80 : 60, 60));
    const bool shop = shop_->isVisible();
    float x = 0;
    float step = 0;
    if (W > 1300) {
        x = shop ? 200 : 80;
        step = 100;
    } else if (W > 1100) {
        x = shop ? 180 : 60;
        step = 100;
    } else if (contest) {
        x = shop ? 150 : 60;
        // The step shrinks so that the last button ends no further right than W - 437, clear of
        // the contest button at W - 300. With W 1000, the shop and six buttons it is (1000 - 437 -
        // 150) / 5 = 82.6, and the last stands at 563. Fewer than two buttons skip the division:
        // one would divide by zero, and none would wrap the unsigned size.
        step = shown.size() < 2 ? 90 : std::min(90.0f, (W - 437 - x) / static_cast<float>(shown.size() - 1));
    } else {
        x = 170;
        step = 90;
    }
    for (UIButtonEx* item : shown) {
        item->setPosition(engine::Vec2(x, 40));
        x += step;
    }
}

// Brings the bars up to date with the own user data. Both bars must be built before, as it writes
// to widgets of each without checks. Texts and visibility change first, and the layout at the end
// depends on them.
void layer_room::on_update_user_data(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    const struct_global_user_data& self = global->self_user_data;
    const float W = visible_width();
    // 1. Avatar and 2. nickname (the server's text is GBK).
    static_cast<UIUserFace*>(head_)->init(70, 70, static_cast<int>(self.user_id), static_cast<int>(self.face_sex),
                                          static_cast<int>(self.face_id), static_cast<int>(self.head_frame));
    nickname_->setTextEx(class_tools::gbk2utf(self.nickname, true).c_str(), W > 1100 ? 140 : 106, 2);
    // 3. Noble badge.
    if (global->have_module2(kModule2Noble)) {
        const std::string level = std::to_string(global->get_self_noble());
        top_noble_->setVisible(true);
        // The last argument is 1 for a noble of level 1 or higher whose group prop 101024 is not
        // in state 1, otherwise 0. The level also selects the animation: level 3 plays
        // ani/ani_noble3/ani_noble3.json.
        const int movement = global->get_self_noble() >= 1 && global->get_group_prop_state_by_id(101024) != 1 ? 1 : 0;
        top_noble_->playTopAnimation(common_file("ani/ani_noble" + level + "/ani_noble" + level + ".json"),
                                     "ani_noble" + level, movement);
    }
    // 4. Currencies.
    gold_label_->setText(class_tools::format_gold_string(global->get_self_gold()));
    ingot_label_->setText(class_tools::format_gold_string(global->get_self_ingot()));
    lottery_label_->setText(class_tools::format_gold_string(global->get_prop_count_by_id(1002)));
    // 5. First charge and 6. returning player.
    if (global->get_group_prop_value_by_id(220001) != 0) {
        shop_first_->setVisible(false);
    } else {
        shop_first_->setVisible(global->have_module(kModuleFirstShop) && global->have_module(kModuleShop));
    }
    regression_->setVisible(global->get_group_prop_state_by_id(101023) == 1);
    // 7. New-item marks of the bag.
    int props = 0;
    int dress = 0;
    // Counts entries whose id lies in the two ranges, ends included. It does not look at what an
    // entry holds, so more of a prop that is already listed does not count as new.
    for (const auto& entry : global->prop_map) {
        if (entry.first >= 1200 && entry.first <= 1500) ++props;
        if (entry.first >= 3000 && entry.first <= 3299) ++dress;
    }
    const std::string user = std::to_string(self.user_id);
    const int old_props = prop_baseline_;
    // This baseline follows the count down as well as up: after 5, 3, 4 the last step sets the
    // mark again. The dress baseline below keeps the highest count, so the same series sets
    // nothing until 6 is reached.
    prop_baseline_ = props;
    if (props > old_props) {
        // The key contains the user id, which keeps the marks of several accounts on one device
        // apart. It is stored before the message goes out, so a receiver that reads it finds it
        // set.
        global->set_config_value("qndata_show_prop_" + user, "1");
        get_share_game_observer()->post("MSG_UPDATE_TIP_PACKAGE", nullptr);
    }
    if (dress > dress_baseline_) {
        dress_baseline_ = dress;
        global->set_config_value("qndata_show_dress_" + user, "1");
        get_share_game_observer()->post("MSG_UPDATE_TIP_PACKAGE", nullptr);
    }
    // 8. Shop, exchange and activity dots, then the layout again.
    update_shop_dot();
    update_exchange_dot();
    update_activity_dot();
    // Needed even if no button changed, because a new nickname moves the noble badge.
    do_layout_top();
}

void layer_room::update_shop_dot() {
    class_global_data* global = get_share_global_data();
    if (!global->have_module(kModuleShop)) return;
    // The dot is cleared first and set again only if something is due, so repeated calls also
    // remove a dot that no longer applies.
    shop_->hide_tip();
    // A month card whose daily award is open, or a luck bag to draw.
    bool due = get_share_global_web_data()->can_draw;
    // Checks four pairs of props, 101007 to 101010 against 111007 to 111010, and stops at the
    // first hit. For i = 2 the dot is due if 101009 is in state 1 and 111009 is not. If a draw is
    // already open the loop does not run.
    for (uint32_t i = 0; i < 4 && !due; ++i) {
        due = global->get_group_prop_state_by_id(101007 + i) == 1 && global->get_group_prop_state_by_id(111007 + i) != 1;
    }
    if (due) shop_->show_tip(true);
}

void layer_room::update_exchange_dot() {
    if (!get_share_global_data()->have_module(kModuleExchange)) return;
    exchange_->hide_tip();
    if (get_share_global_web_data()->have_exhange_data_tips() != 0) exchange_->show_tip(true);
}

void layer_room::update_activity_dot() {
    class_global_data* global = get_share_global_data();
    if (!global->have_module(kModuleActivity)) return;
    struct_version_data version;
    const int own = 3000 + global->get_app_id();
    // An app may have an activity package of its own: app id 7 looks for package 3007 and falls
    // back to the common 3000 if no newest version is found for it.
    const int package = global->get_newest_game_version(own, version) ? own : 3000;
    activity_->hide_tip();
    // The dot means that the local copy of the chosen package is older than the newest one.
    if (global->get_local_game_version(package) < global->get_newest_game_version(package)) activity_->show_tip(true);
}

void layer_room::play(const char* sound) { class_tools::play_effect(common_file(sound)); }

// ---- button handlers ----

void layer_room::on_btn_head(engine::Ref*, touch_type type) {
    // In each button handler pressed(type) comes before the sound, the event and the page, so a
    // touch phase it refuses has no effect at all.
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyHead");
    UIUserCenter::ShowUserCenter();
    // The page is chosen after the user center has been shown. The bag button opens the same
    // window on page 2.
    UIUserCenter::Instance()->SwitchItem(0, 0);
}

void layer_room::on_btn_noble(engine::Ref*, touch_type type) {
    // Serves both the badge in the top bar and the button in the bottom bar. The module is tested
    // again at the press, since the button's visibility was decided earlier.
    if (!pressed(type) || !get_share_global_data()->have_module2(kModule2Noble)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyNoble");
    UINoble::ShowNoble(0);
}

void layer_room::on_btn_rule(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    // The button's tag tells which help to show, so code that brings up the rule part has to set
    // it on rules_.
    UIGameHelp::ShowGameHelp(rules_->getTag());
}

void layer_room::on_btn_return(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/close.mp3");
    class_global_data* global = get_share_global_data();
    // The last remaining view is never popped here, so there is always one to go back to; the
    // sound has already played by then.
    if (global->count_operation() <= 1) return;
    send_event("BtnLobbyReturn");
    view_op from;
    view_op to;
    // The pop removes the current view and hands it over as the origin; the select then reads the
    // new top without removing it. With A below B, the switch goes from B to A and A stays on the
    // stack.
    global->pop_operation(from.view, from.param1, from.param2);
    global->select_operation(to.view, to.param1, to.param2);
    do_switch(from.view, from.param1, from.param2, to.view, to.param1, to.param2);
}

void layer_room::on_btn_close(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/close.mp3");
    // This only asks the question. Leaving the account is left to on_btn_messagebox_return, which
    // the box gets as its callback.
    UIMessageBox::ShowMessageBox("确认退出当前账号吗？", "提示", 1, "确定", "取消", this,
                                 messagebox_selector(&layer_room::on_btn_messagebox_return), nullptr, nullptr, 0,
                                 nullptr);
}

void layer_room::on_btn_gold(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleShop)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyGold");
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(0);
}

void layer_room::on_btn_ingot(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleShop)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyIngot");
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(1);
}

void layer_room::on_btn_lotter(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyLotter");
    UILottery::ShowLottery(0);
}

void layer_room::on_btn_shop_first(engine::Ref*, touch_type type) {
    class_global_data* global = get_share_global_data();
    if (!pressed(type) || !global->have_module(kModuleShop) || !global->have_module(kModuleFirstShop)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyFirstShop");
    UISimpleShop::ShowSimpleShopWithID("3006", "", false);
}

void layer_room::on_btn_cornucopia(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleShop)) return;
    play("sound/click.mp3");
    // The dot goes away at the press. It is set in build_top_bar, and on_update_user_data does not
    // bring it back.
    cornucopia_->hide_tip();
    send_event("BtnLobbyCornucopia");
    UICornucopia::ShowCornucopia(cornucopia_);
}

void layer_room::on_btn_regression(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyRegression");
    UIRegression::ShowRegression();
}

void layer_room::on_btn_newbie_task(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyNewbieTask");
    UINewbieTaskEx::ShowNewbieTask(-1);
}

void layer_room::on_btn_setting(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    UISetting::ShowSetting();
}

void layer_room::on_btn_notice(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleNotice)) return;
    play("sound/click.mp3");
    send_event("BtnLobbySystemNotice");
    UISystemNotice::ShowSystemNotice();
}

void layer_room::on_btn_package(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyPackage");
    UIUserCenter::ShowUserCenter();
    UIUserCenter::Instance()->SwitchItem(2, 0);
}

void layer_room::on_btn_shop(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleShop)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyShop");
    // The discount page needs the shared discount data; until the web-data
    // service reports it loaded, the month-card page opens.
    if (UIShop* shop = UIShop::ShowShop()) shop->SwitchItem(discount_state() == 2 ? 4 : 3);
}

void layer_room::on_btn_activity(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleActivity)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyActivity");
    UIActivity::ShowActivity("");
}

void layer_room::on_btn_exchange(engine::Ref*, touch_type type) {
    class_global_data* global = get_share_global_data();
    if (!pressed(type) || !global->have_module(kModuleExchange)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyExchange");
    UIExchange::ShowExchange();
    UIExchange* exchange = UIExchange::Instance();
    if (exchange == nullptr) return;
    // The bits are tested in order of preference: with both set, page 4 opens, and page 1 is the
    // choice when neither is.
    if (global->have_module2(kModule2ExchangeActive)) {
        exchange->SwitchItem(4, 0);
    } else if (global->have_module2(kModule2ExchangeProps)) {
        exchange->SwitchItem(3, 0);
    } else {
        exchange->SwitchItem(1, 0);
    }
}

void layer_room::on_btn_task(engine::Ref*, touch_type type) {
    if (!pressed(type) || !get_share_global_data()->have_module(kModuleTask)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyTask");
    UITask::ShowTask();
}

void layer_room::on_btn_customer(engine::Ref*, touch_type type) {
    class_global_data* global = get_share_global_data();
    if (!pressed(type) || !global->have_module(kModuleCustomerService)) return;
    play("sound/click.mp3");
    class_tools::open_url(global->get_feedback_address());
}

void layer_room::on_btn_bank(engine::Ref*, touch_type type) {
    class_global_data* global = get_share_global_data();
    if (!pressed(type) || !global->have_module(kModuleBank)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyBank");
    // Users without this right get the hint page instead of the bank.
    if (global->select_master_right(32)) {
        UIBank::ShowBank();
    } else {
        UIBankHint::ShowBankHint();
    }
}

void layer_room::on_btn_contest(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyContest");
    class_global_data* global = get_share_global_data();
    // An outdated package 231 is updated first. The updater gets the wanted step as the text
    // "contest:124", and the return leaves the operation stack as it was, so a failed update does
    // not leave a view on it that was never opened.
    if (global->get_local_game_version(231) < global->get_newest_game_version(231)) {
        UIGameUpdate::ShowUpdate(231, this, gameupdate_selector(&layer_room::on_update_result), "contest:124", true);
        return;
    }
    view_op top;
    // Popping and pushing the same values back reads the current view and leaves the stack
    // unchanged. The contest view then goes on top of it, which lets on_btn_return lead back here.
    global->pop_operation(top.view, top.param1, top.param2);
    global->push_operation(top.view, top.param1, top.param2);
    global->push_operation(4, 124, 124);
    do_switch(top.view, top.param1, top.param2, 4, 124, 124);
}

void layer_room::on_btn_site_start(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    class_global_data* global = get_share_global_data();
    if (global->count_operation() < 1) return;
    send_event("BtnLobbySiteStart");
    view_op top;
    global->select_operation(top.view, top.param1, top.param2);
    // In view 3 the second parameter already holds the id to enter, so neither the room data nor
    // the game list is consulted.
    if (top.view == 3) {
        post_task("enter:" + std::to_string(top.param2));
        return;
    }
    const struct_room_data room = get_share_game_room()->get_room_data();
    // A game id of 0 stands for no room to return to, and the first entry of the game list is used
    // instead.
    if (room.gameid != 0) {
        // The room's own id within its game, so that the same room is found
        // again whatever its place in the room list.
        const std::string text = "fenter:" + std::to_string(room.gameid * 1000 + room.roomid);
        // Game 12 and room 5 give "fenter:12005". The same text is either posted at once or handed
        // to the updater if the local game is older than the newest version.
        if (global->get_local_game_version(room.gameid) < global->get_newest_game_version(room.gameid)) {
            UIGameUpdate::ShowUpdate(room.gameid, this, gameupdate_selector(&layer_room::on_update_result), text, true);
        } else {
            post_task(text);
        }
        return;
    }
    // With an empty game list the press ends here without a task.
    if (!global->game_items.empty()) post_task("enter:" + std::to_string(global->game_items.front().id));
}

void layer_room::on_btn_rule_start(engine::Ref* sender, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    // The tag carries the id to enter and has to be set on the button when it is shown. Zero or a
    // negative tag means no choice, and then neither the event nor the task is sent.
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    if (tag <= 0) return;
    send_event("BtnLobbyRuleStart");
    post_task("enter:" + std::to_string(tag));
}

void layer_room::on_btn_more_game(engine::Ref*, touch_type type) {
    if (!pressed(type)) return;
    play("sound/click.mp3");
    send_event("BtnLobbyMoreGame");
    switch_panel_->enter();
}
