/*
 * Builds the whole page once, in init(), from the game items that the global data holds at that
 * moment; afterwards it is only shown, animated and hidden. The icons are children of the scroll
 * view, and items_ keeps plain pointers to them for touch switching and the entry animation. The
 * balances are written in one place, on_update_user_data(), which init() calls directly and
 * "MSG_UPDATE_SELF_DATA" calls later.
 */
#include "scenes/lobby/lobby_switch_panel.h"

#include <algorithm>
#include <cmath>

#include "core/class_game_observer.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "core/feature_bits.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/value.h"
#include "ui/kit/UIHinting.h"
#include "ui/kit/UIProgressBar.h"
#include "web/class_game_update.h"

using feature_bits::kModuleExchange;
using feature_bits::kModuleShop;

namespace {
using touch_type = engine::ui::Widget::TouchEventType;

// The UISwitchItem constructor hands this variable's address to its base, so a change through
// set_pending_game() reaches the icons that already exist.
int g_pending_game = 0;

// Asks for the resource id on each call, so a path follows the id that is current when the picture
// or sound is loaded.
std::string common_file(const std::string& name) {
    class_global_data* global = get_share_global_data();
    return global->get_common_file(global->get_resource_id(), name);
}

void click() { class_tools::play_effect(common_file("sound/click.mp3")); }

}  // namespace

// ---- icon ----

UISwitchItem::UISwitchItem() : UIIconCell(&g_pending_game, "switch:%d", nullptr) {}

UISwitchItem* UISwitchItem::create() { return engine::createAutoreleased<UISwitchItem>(); }

int UISwitchItem::get_pending_game() { return g_pending_game; }
void UISwitchItem::set_pending_game(int game_id) { g_pending_game = game_id; }

// ---- panel ----

UISwitchPanel::UISwitchPanel() {
    // The handler writes to labels that init() creates, so init() has to run before this message
    // is next sent.
    listening_.listen("MSG_UPDATE_SELF_DATA", &UISwitchPanel::on_update_user_data);
}

UISwitchPanel::~UISwitchPanel() = default;

UISwitchPanel* UISwitchPanel::create() { return engine::createAutoreleased<UISwitchPanel>(); }

// Returns the button without parent or position; the caller adds and places it. The label and the
// plus sign come back through the reference parameters. The label is anchored at its left edge, so
// a longer amount grows to the right, away from the coin.
UIButtonEx* UISwitchPanel::make_balance(const char* icon, engine::ui::Text*& label, engine::ui::ImageView*& plus_sign,
                                        void (UISwitchPanel::*handler)(engine::Ref*, touch_type)) {
    UIButtonEx* button = UIButtonEx::create();
    button->loadTextureNormal(common_file("scene_room/info_back.png"));
    button->addTouchEventListener(this, handler);
    auto* coin = engine::ui::ImageView::create(common_file(icon));
    coin->setPosition(engine::Vec2(-62, 0));
    button->addChild(coin);
    label = engine::ui::Text::create();
    label->setFontSize(22);
    label->setColor(engine::Color3B(255, 255, 255));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(engine::Vec2(-40, -2));
    button->addChild(label);
    auto* plus = engine::ui::ImageView::create(common_file("scene_room/btn_add.png"));
    plus->setPosition(engine::Vec2(60, -3));
    button->addChild(plus);
    plus_sign = plus;
    return button;
}

bool UISwitchPanel::init() {
    if (!engine::ui::Layout::init()) return false;
    class_global_data* global = get_share_global_data();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float H = visible.height;
    setSize(visible);

    // The background is looked up under resource id plus app id, unlike the other pictures here,
    // which use the resource id alone.
    auto* back = engine::ui::ImageView::create(
        global->get_common_file(global->get_resource_id() + global->get_app_id(), "back2.jpg"));
    back->setPosition(engine::Vec2(W / 2, H / 2));
    back->setTouchEnabled(true);
    const engine::Size picture = back->getContentSize();
    // The larger ratio makes the picture cover the view without distortion, cutting off what
    // sticks out. A 1000 x 500 picture in a 1200 x 800 view has the ratios 1.2 and 1.6; 1.6 gives
    // 1600 x 800. An empty picture is left unscaled, which avoids a division by zero.
    if (picture.width > 0 && picture.height > 0) back->setScale(std::max(W / picture.width, H / picture.height));
    addChild(back);

    auto* title = engine::ui::ImageView::create(common_file("scene_room/moregame.png"));
    title->setAnchorPoint(engine::Vec2(0, 0));
    const float title_height = title->getContentSize().height;
    title->setPosition(engine::Vec2(0, H - title_height));
    addChild(title, 2);
    return_ = UIButtonEx::create();
    return_->loadTextureNormal(common_file("scene_room/btn_return.png"));
    return_->setPressedActionEnabled(true);
    return_->addTouchEventListener(this, &UISwitchPanel::on_btn_close);
    return_->setPosition(engine::Vec2(30, title_height / 2));
    title->addChild(return_);

    engine::ui::ImageView* lottery_plus = nullptr;
    lottery_ = make_balance("scene_room/lotter.png", lottery_label_, lottery_plus, &UISwitchPanel::on_btn_lotter);
    lottery_->setVisible(global->have_module(kModuleExchange));
    addChild(lottery_, 3);
    gold_ = make_balance("scene_room/gold.png", gold_label_, gold_plus_, &UISwitchPanel::on_btn_gold);
    gold_->setTouchEnabled(global->have_module(kModuleShop));
    gold_plus_->setVisible(global->have_module(kModuleShop));
    addChild(gold_, 3);
    // Balances are placed from right to left, so the lottery's visibility must be settled before
    // this. In a view 1280 wide the lottery stands at 1170 and gold at 990; without the lottery,
    // gold moves up to 1170.
    float cursor = W - 110;
    if (lottery_->isVisible()) {
        lottery_->setPosition(engine::Vec2(cursor, H - 40));
        cursor -= 180;
    }
    gold_->setPosition(engine::Vec2(cursor, H - 40));

    scroll_ = engine::ui::ScrollView::create();
    scroll_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scroll_->setBounceEnabled(true);
    const std::vector<struct_game_item>& games = global->game_items;
    // Centre of the first small column: 244 for the large icon plus half of 216. Odd indexes take
    // the upper row and even ones the lower, shifted 8 to the left; x advances after the lower
    // one. Index 1 stands at 352, index 2 at 344 and index 3 at 568.
    float x = 352;
    for (size_t i = 0; i < games.size(); ++i) {
        UISwitchItem* item = UISwitchItem::create();
        if (item == nullptr) continue;
        // Without this the icon would take its texture's size and ignore the sizes set below.
        item->ignoreContentAdaptWithSize(false);
        item->setTag(games[i].id);
        if (i == 0) {
            item->setSize(engine::Size(kFirstWidth, 360));
            item->setPosition(engine::Vec2(122, 180));
        } else if (i % 2 == 1) {
            item->setSize(engine::Size(kItemWidth, 180));
            item->setPosition(engine::Vec2(x, 270));
        } else {
            item->setSize(engine::Size(kItemWidth, 180));
            item->setPosition(engine::Vec2(x - 8, 90));
            x += kItemWidth;
        }
        item->setVisible(true);
        scroll_->addChild(item);
        item->initSwitchItem(games[i].id, static_cast<int>(i));
        items_.push_back(item);
    }
    // With the first icon set apart, n / 2 is the number of pairs among the other n - 1, rounded
    // up. Both 4 and 5 games give two columns, 244 + 432 = 676.
    const size_t n = games.size();
    // The first icon, then one column of two per started pair.
    const float inner = kFirstWidth + kItemWidth * static_cast<float>(n > 1 ? n / 2 : 0);
    scroll_->setInnerContainerSize(engine::Size(inner, kWallHeight));
    // A wall that fits is centred in a view of its own width; a wider one gets a view from x 70 to
    // the right edge and scrolls. At width 1280 the limit is 1210: nine games need 1108 and fit,
    // ten need 1324 and scroll.
    if (inner <= W - 70) {
        scroll_->setSize(engine::Size(inner, kWallHeight));
        scroll_->setPosition(engine::Vec2(W / 2 - inner / 2, 133));
    } else {
        scroll_->setSize(engine::Size(W - 70, kWallHeight));
        scroll_->setPosition(engine::Vec2(70, 133));
    }
    addChild(scroll_, 1);
    on_update_user_data(nullptr);
    return true;
}

// The null checks allow a call before init() has made the buttons.
void UISwitchPanel::setTouchEnabled(bool on) {
    engine::ui::Layout::setTouchEnabled(on);
    for (UISwitchItem* item : items_) item->setTouchEnabled(on);
    if (return_ != nullptr) return_->setTouchEnabled(on);
    if (gold_ != nullptr) gold_->setTouchEnabled(on);
    if (lottery_ != nullptr) lottery_->setTouchEnabled(on);
}

void UISwitchPanel::enter() {
    setVisible(true);
    for (UISwitchItem* item : items_) {
        item->setTouchEnabled(false);
        item->setScale(0.01f);
        // Drops an entry animation still running from an earlier call, together with its closing
        // callback. The new sequence turns touches back on itself, 0.4 seconds after it starts.
        item->stopAllActions();
        item->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f), engine::ScaleTo::create(0.1f, 0.9f),
                                                 engine::ScaleTo::create(0.1f, 1.0f),
                                                 engine::CallFunc::create([item]() { item->setTouchEnabled(true); })));
    }
}

// Only hides the page: icons, pending game id and message subscription stay, so enter() can show
// it again without rebuilding.
void UISwitchPanel::leave() { setVisible(false); }

void UISwitchPanel::on_btn_close(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
    setVisible(false);
}

void UISwitchPanel::on_btn_lotter(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    click();
}

void UISwitchPanel::on_btn_gold(engine::Ref*, touch_type type) {
    if (type != touch_type::ENDED) return;
    // init() turns the button's touches off without the shop module, but setTouchEnabled(true)
    // turns them on again, so the module is checked here too.
    if (get_share_global_data()->have_module(kModuleShop)) click();
}

// The argument is not used, so init() may pass null. The lottery label is filled even while its
// button is hidden.
void UISwitchPanel::on_update_user_data(engine::Ref*) {
    class_global_data* global = get_share_global_data();
    gold_label_->setText(class_tools::format_gold_string(global->get_self_gold()));
    lottery_label_->setText(class_tools::format_gold_string(global->get_prop_count_by_id(1002)));
}
