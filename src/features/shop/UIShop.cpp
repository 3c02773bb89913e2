/*
 * Builds the shop as one tall strip of pages with a column of tabs, then keeps selection, scroll
 * position and page entry in step. init stacks the pages and gives each tab its page and range;
 * later steps rely on those ranges alone to tell which page lies where. A tap or SwitchItem runs
 * select and then show_current, which moves the strip, while a drag has already moved it and so
 * changes just the selection. current_tab_ is the state they share, and it must be set before the
 * page is reported. Two bus messages refresh the gold and ingot labels and the tab tips.
 */
#include "features/shop/UIShop.h"

#include <algorithm>

#include "core/class_action_manager.h"
#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "features/shop/UIShopDiscount.h"
#include "features/shop/UIShopDiscountEx.h"
#include "features/shop/UIShopGold.h"
#include "features/shop/UIShopIngot.h"
#include "features/shop/UIShopMonth.h"
#include "features/shop/UIShopProp.h"
#include "net/class_game_action.h"
#include "ui/kit/popup_kit.h"
#include "web/class_global_web_data.h"

namespace {
UIShop* sptr_shop = nullptr;
// A static local is built on first use, so set_page_maker works even when called during static
// initialisation of another source file.
UIShop::page_maker& maker_slot() {
    static UIShop::page_maker maker;
    return maker;
}

const char* const kTabArmatureFile = "ani/ani_button_top/xinbandt_xuanzhonganniu.json";
const char* const kUpdateSelfData = "MSG_UPDATE_SELF_DATA";
const char* const kUpdateDiscount = "MSG_WEB_DISCOUNT_DATA_UDATA";
const char* const kShowShopEvent = "QNShowShop";
const char* const kSubpageKey = "qnfs_subpage";

// The view's lower-left corners from the popup's centre.
const engine::Vec2 kPageViewCorner(-293, -218);
const engine::Vec2 kTabViewCorner(-460, -212);
// The value bar.
const engine::Vec2 kGoldBack(-184, -256);
const engine::Vec2 kIngotBack(22, -256);
const engine::Vec2 kBarIcon(-82, 0);
const engine::Vec2 kBarLabel(2, -1);
const engine::Vec2 kCustomerPosition(370, -256);
const engine::Vec2 kCustomerHint(0, 50);

// The hint's wobble on the customer button: wait, rock, wait, fade.
constexpr float kWobbleDelay = 2.0f;
constexpr float kWobbleAngle = 15.0f;
// RotateTo takes absolute angles, so the first and last swings cover 15 degrees in 0.1 s and the
// middle ones 30 degrees in 0.2 s: a steady 150 degrees per second. Change the two times and the
// angle together to keep that.
constexpr float kWobbleQuarter = 0.1f;
constexpr float kWobbleHalf = 0.2f;
constexpr float kWobbleRest = 8.0f;
constexpr float kWobbleFade = 0.1f;

// Month cards: card k runs while group prop 101007 + k has state 1; its
// award of the day is taken while group prop 111007 + k has state 1.
constexpr uint32_t kMonthCardRight = 101007;
constexpr uint32_t kMonthCardAward = 111007;
constexpr uint32_t kMonthCards = 4;
constexpr int kGroupPropOn = 1;

// tag is set on both the page and its tab, and name becomes the tab's button name, which
// send_action_event sends as the subpage.
struct page_row {
    int tag;
    const char* unselected;
    const char* selected;
    const char* name;
};
// The pages in strip order.
const page_row kPageRows[] = {
    {UIShop::kTagMonth, "common/shop/item_month_1.png", "common/shop/item_month_2.png", "PageShopMonth"},
    {UIShop::kTagDiscount, "common/shop/item_discount_1.png", "common/shop/item_discount_2.png", "PageShopDiscount"},
    {UIShop::kTagGold, "common/shop/item_gold_1.png", "common/shop/item_gold_2.png", "PageShopGold"},
    {UIShop::kTagIngot, "common/shop/item_ingot_1.png", "common/shop/item_ingot_2.png", "PageShopIngot"},
    {UIShop::kTagProp, "common/shop/item_prop_1.png", "common/shop/item_prop_2.png", "PageShopProp"},
};

// The month and discount pages are entered at build whatever their place.
bool entered_at_build(int tag) { return tag == UIShop::kTagMonth || tag == UIShop::kTagDiscount; }

// True at the first card that runs with its award not yet taken. For k = 2 that means prop 101009
// has state 1 and prop 111009 has another state.
bool month_card_waiting() {
    class_global_data* global = get_share_global_data();
    for (uint32_t k = 0; k < kMonthCards; ++k) {
        if (global->get_group_prop_state_by_id(kMonthCardRight + k) == kGroupPropOn &&
            global->get_group_prop_state_by_id(kMonthCardAward + k) != kGroupPropOn) {
            return true;
        }
    }
    return false;
}
}  // namespace

// ---- UITabItem ----------------------------------------------------------------------

UITabItem::UITabItem() {
    // Each tab adds the armature file for itself and keeps the result, so its destructor removes
    // the file only after an add that succeeded.
    registered_ = engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(
        popup_kit::common_file(kTabArmatureFile));
}

UITabItem::~UITabItem() {
    if (registered_) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(popup_kit::common_file(kTabArmatureFile));
    }
}

UITabItem* UITabItem::create() { return engine::createAutoreleased<UITabItem>(); }

bool UITabItem::init() { return UIControlBtn::init(); }

// ---- UIShop -------------------------------------------------------------------------

UIShop::UIShop() {
    sptr_shop = this;
    // Messages can arrive from here on, before init has made tabs or labels. The handlers allow
    // for that: they loop over an empty tabs_ and check the label pointers for null.
    listening_.listen(kUpdateSelfData, &UIShop::on_update_user_data);
    listening_.listen(kUpdateDiscount, &UIShop::on_update_tip_shop);
}

UIShop::~UIShop() {
    // The check matters when a newer shop has already taken the pointer: destroying the older one
    // must not clear it.
    if (sptr_shop == this) sptr_shop = nullptr;
}

UIShop* UIShop::Instance() { return UIBaseView::single_instance(sptr_shop); }

UIShop* UIShop::ShowShop() {
    UIShop* shop = Instance();
    if (shop == nullptr) return nullptr;
    shop->setLocalZOrder(class_tools::get_index());
    shop->setVisible(true);
    return shop;
}

void UIShop::set_page_maker(page_maker maker) { maker_slot() = std::move(maker); }

// The page comes back from a plain new, neither initialised nor autoreleased. The caller owns that
// reference and must release it or hand it to the autorelease pool.
UIPopupItem* UIShop::make_own_page(int tag) {
    switch (tag) {
        case kTagGold: return new UIShopGold();
        case kTagIngot: return new UIShopIngot();
        case kTagProp: return new UIShopProp();
        case kTagMonth: return new UIShopMonth();
        // The group-prop form where payment by ingots is on.
        case kTagDiscount:
            if (get_share_global_data()->have_module2(UIShopGold::kPayByIngotModule)) return new UIShopDiscountEx();
            return new UIShopDiscount();
        default: return nullptr;
    }
}

// Layout takes two passes. The first makes the pages and adds up their heights; the second places
// them, since y counts up from the content's bottom and needs the final total.
bool UIShop::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file("common/shop/back.png"));
    popup_kit::add_picture(this, "common/shop/title.png", engine::Vec2(0, kHeight / 2 - kTitleInset));

    page_view_ = engine::ui::ScrollView::create();
    tab_view_ = engine::ui::ScrollView::create();
    if (page_view_ == nullptr || tab_view_ == nullptr) return false;
    page_view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    page_view_->setSize(engine::Size(kViewWidth, kViewHeight));
    page_view_->setAnchorPoint(engine::Vec2(0, 0));
    page_view_->setPosition(kPageViewCorner);
    // Scroll events that arrive while the shop is still being built find current_tab_ null and are
    // ignored.
    page_view_->addEventListener(this, &UIShop::on_btn_drag_event);
    addChild(page_view_);
    tab_view_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    tab_view_->setSize(engine::Size(kTabWidth, kViewHeight));
    tab_view_->setAnchorPoint(engine::Vec2(0, 0));
    tab_view_->setPosition(kTabViewCorner);
    addChild(tab_view_);

    const page_maker& maker = maker_slot();
    // Paired with kPageRows by index, so a row added or moved there needs the same change here, or
    // a page lands in the wrong member.
    UIPopupItem** slots[] = {&month_page_, &discount_page_, &gold_page_, &ingot_page_, &prop_page_};
    int total = 0;
    for (size_t i = 0; i < std::size(kPageRows); ++i) {
        const page_row& row = kPageRows[i];
        // A set maker replaces the shop's pages completely: a null from it leaves the page out and
        // does not fall back to make_own_page.
        UIPopupItem* page = maker ? maker(row.tag) : make_own_page(row.tag);
        if (page == nullptr) continue;
        if (!page->init()) {
            // The page is not autoreleased yet, so its creation reference has to be dropped by
            // hand.
            page->release();
            continue;
        }
        // From here the scroll view keeps the page alive as its child; the page members, pages_
        // and the tab hold plain pointers.
        page->autorelease();
        page_view_->addChild(page);
        page->setTag(row.tag);
        *slots[i] = page;
        // A hidden page stays a child and keeps its member, so on_leave_finish still reaches it,
        // but it adds nothing to total.
        if (!page->isVisible()) continue;

        UITabItem* tab = create_a_tab(popup_kit::common_file(row.unselected), popup_kit::common_file(row.selected));
        if (tab == nullptr) continue;
        pages_.push_back(page);
        tab->set_bind_popup(page);
        tab->setTag(row.tag);
        tab->set_btn_name(row.name);
        // total is still this page's top here. Pages starting within the first 440 points are
        // entered now because they show on opening; one starting at 500 waits for a drag or a
        // selection.
        if (entered_at_build(row.tag) || total < static_cast<int>(kViewHeight)) page->on_item_enter(0);
        tab->set_min(total);
        // The height is read after on_item_enter, so a page that resizes itself on entering is
        // counted at its new size. This page's max is the next one's min, which leaves no gap
        // between ranges.
        total += static_cast<int>(page->getSize().height);
        tab->set_max(total);
    }

    const float content = std::max(static_cast<float>(total), kViewHeight);
    page_view_->setInnerContainerSize(engine::Size(kViewWidth, content));
    const float column = std::max(kViewHeight, kTabHeight * static_cast<float>(tabs_.size()));
    tab_view_->setInnerContainerSize(engine::Size(kTabWidth, column));
    for (size_t i = 0; i < tabs_.size(); ++i) {
        UITabItem* tab = tabs_[i];
        // With page heights 300, 200 and 400 the total is 900, and the pages go to y 600, 400 and
        // 0.
        tab->get_bind_popup()->setPosition(engine::Vec2(0, static_cast<float>(total - tab->get_max())));
        // Five tabs need 400 points, so column stays 440 and the tabs sit at y 400, 320, 240, 160
        // and 80.
        tab->setPosition(engine::Vec2(kTabX, column - kTabTopInset - kTabHeight * static_cast<float>(i)));
    }
    // The strip shows its top.
    page_view_->setInnerContainerPosition(engine::Vec2(0, kViewHeight - content));
    // This neither enters nor reports the page: the first one starts at 0 and was entered in the
    // loop, and on_enter_start sends its event.
    select(tabs_.empty() ? nullptr : tabs_.front());

    engine::ui::ImageView* gold_back = popup_kit::add_picture(this, "common/shop/img_gold_back.png", kGoldBack);
    engine::ui::ImageView* ingot_back = popup_kit::add_picture(this, "common/shop/img_gold_back.png", kIngotBack);
    if (gold_back == nullptr || ingot_back == nullptr) return false;
    popup_kit::add_picture(gold_back, "common/shop/img_gold.png", kBarIcon);
    popup_kit::add_picture(ingot_back, "common/shop/img_ingot.png", kBarIcon);
    gold_label_ = popup_kit::add_label(gold_back, "", kLabelSize, kBarLabel);
    ingot_label_ = popup_kit::add_label(ingot_back, "", kLabelSize, kBarLabel);
    if (gold_label_ == nullptr || ingot_label_ == nullptr) return false;
    gold_label_->setColor(engine::Color3B(255, 255, 255));
    ingot_label_->setColor(engine::Color3B(255, 255, 255));

    customer_button_ = popup_kit::add_button(this, "common/shop/btn_customer.png", kCustomerPosition, true);
    if (customer_button_ == nullptr) return false;
    customer_button_->addTouchEventListener(this, &UIShop::on_btn_customer);
    // Decided once, while building; a module change later does not reach a shop that already
    // exists.
    customer_button_->setVisible(get_share_global_data()->have_module(kCustomerModule));
    customer_hint_ = popup_kit::add_picture(customer_button_, "common/shop/img_hint.png", kCustomerHint);
    if (customer_hint_ != nullptr) {
        // Runs once for 10.7 seconds in total and leaves the hint faded out. The hint is
        // decoration, so a missing picture does not fail init.
        customer_hint_->runAction(engine::Sequence::create(
            engine::DelayTime::create(kWobbleDelay), engine::RotateTo::create(kWobbleQuarter, kWobbleAngle),
            engine::RotateTo::create(kWobbleHalf, -kWobbleAngle), engine::RotateTo::create(kWobbleHalf, kWobbleAngle),
            engine::RotateTo::create(kWobbleQuarter, 0), engine::DelayTime::create(kWobbleRest),
            engine::FadeOut::create(kWobbleFade)));
    }

    // Fills the blank labels and sets the tips without waiting for a message, so it has to follow
    // the creation of tabs and labels.
    on_update_user_data(nullptr);
    return true;
}

// The new tab enters tabs_ with the empty range [0, 0), which holds no distance, until the caller
// sets its page, tag and range.
UITabItem* UIShop::create_a_tab(const std::string& unselected, const std::string& selected) {
    UITabItem* tab = UITabItem::create();
    if (tab == nullptr) return nullptr;
    tab->set_loadtextures_imageview(unselected, selected);
    tab_view_->addChild(tab);
    tabs_.push_back(tab);
    tab->addTouchEventListener(this, &UIShop::on_btn_item);
    return tab;
}

bool UIShop::page_context(int& id, std::string& text) {
    id = current_page();
    text.clear();
    return true;
}

int UIShop::current_page() const { return current_tab_ != nullptr ? current_tab_->getTag() : -1; }

UITabItem* UIShop::get_tab(int tag) const {
    for (UITabItem* tab : tabs_) {
        if (tab->getTag() == tag) return tab;
    }
    return nullptr;
}

// The container's y is view height minus content height at the top and 0 at the bottom. With
// content 900 and view 440, y = -460 gives 0 and y = 0 gives 460.
int UIShop::view_top() const {
    return static_cast<int>(page_view_->getInnerContainerPosition().y) +
           static_cast<int>(page_view_->getInnerContainerSize().height) - static_cast<int>(page_view_->getSize().height);
}

// Null applies the current selection again, which is how an unknown tag or a probe outside the
// ranges leaves current_tab_ as it was. The selected tab takes no touches, so tapping it does not
// reach on_btn_item.
void UIShop::select(UITabItem* tab) {
    for (UITabItem* each : tabs_) {
        each->setTouchEnabled(true);
        each->setBright(true);
    }
    if (tab != nullptr) current_tab_ = tab;
    if (current_tab_ != nullptr) {
        current_tab_->setTouchEnabled(false);
        current_tab_->setBright(false);
    }
}

// Nothing records that a page was entered, so drags and repeated SwitchItem calls can call
// on_item_enter again on the same page; pages must cope with that.
void UIShop::enter(UITabItem* tab) {
    if (tab != nullptr && tab->get_bind_popup() != nullptr) tab->get_bind_popup()->on_item_enter(0);
}

void UIShop::show_current() {
    if (current_tab_ == nullptr) return;
    // offset is the view_top wanted. For min 300 and content 900 it is 340, range is 460 and the
    // container goes to y = -120, from which view_top gives 340 again.
    const int offset = current_tab_->get_min() == 0 ? 0 : current_tab_->get_min() + kScrollInset;
    const int range = static_cast<int>(page_view_->getInnerContainerSize().height - page_view_->getSize().height);
    // Set directly, not held to the scroll range.
    page_view_->setInnerContainerPosition(engine::Vec2(0, static_cast<float>(offset - range)));
    enter(current_tab_);
    class_action_manager::page_start(this);
    send_action_event();
}

void UIShop::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    auto* tab = dynamic_cast<UITabItem*>(sender);
    if (tab == nullptr) return;
    select(tab);
    show_current();
}

void UIShop::SwitchItem(int tag) {
    if (tabs_.empty()) return;
    // Asking for the page already selected only enters it again: the strip stays where the user
    // left it and nothing is reported.
    if (current_tab_ != nullptr && current_tab_->getTag() == tag) {
        enter(current_tab_);
        return;
    }
    select(get_tab(tag));
    show_current();
}

void UIShop::on_btn_drag_event(engine::Ref*, engine::ui::ScrollView::EventType) {
    if (current_tab_ == nullptr) return;
    const int height = static_cast<int>(page_view_->getSize().height);
    const int top = view_top();
    const int bottom = top + height;
    // Once the view reaches outside the selected page, at most one other page is entered per
    // event, the first match in strip order.
    if (top < current_tab_->get_min() || bottom > current_tab_->get_max()) {
        for (UITabItem* tab : tabs_) {
            if (tab == current_tab_) continue;
            // The second point lies a whole view height below the view's bottom, so a page can be
            // entered before it scrolls into sight. With top 100, bottom is 540 and the point is
            // 980.
            if (tab->holds(top) || tab->holds(bottom + height)) {
                enter(tab);
                break;
            }
        }
    }
    // With ranges [0, 300) and [300, 500), the first page stays selected up to top 149; at 150 the
    // probe is 300 and the second takes over.
    const int probe = top + kSelectProbe;
    if (probe < current_tab_->get_min() || probe >= current_tab_->get_max()) {
        UITabItem* under = nullptr;
        for (UITabItem* tab : tabs_) {
            if (tab->holds(probe)) {
                under = tab;
                break;
            }
        }
        // show_current is not used here, since it would move the strip while the user is scrolling
        // it.
        select(under);
        class_action_manager::page_start(this);
        send_action_event();
    }
}

void UIShop::send_action_event() {
    if (current_tab_ == nullptr) return;
    const std::string id = get_guid();
    // The id is kept per tab, so leaving a tab and coming back sends nothing more under the same
    // guid, while a new guid lets each tab report again.
    if (current_tab_->reported_guid == id) return;
    current_tab_->reported_guid = id;
    struct_event event;
    event.name = kShowShopEvent;
    event.text = id;
    event.string_map[kSubpageKey] = current_tab_->get_btn_name();
    get_share_game_action()->send_event(event);
}

void UIShop::on_enter_start() {
    UIPopups::on_enter_start();
    send_action_event();
}

void UIShop::on_leave_finish() {
    // Keep the shop alive through its pages' hooks.
    retain();
    UIPopups::on_leave_finish();
    // Goes through the members and not pages_, so hidden pages and pages that were never entered
    // get the call too; a member is null when its page was not made.
    for (UIPopupItem* page : {month_page_, discount_page_, gold_page_, ingot_page_, prop_page_}) {
        if (page != nullptr) page->on_item_leave();
    }
    // This may drop the last reference and destroy the shop, so no member may be touched after it.
    release();
}

void UIShop::on_btn_customer(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    const std::string address = get_share_global_data()->get_feedback_address();
    if (!address.empty()) class_tools::open_url(address);
}

// Tips are refreshed along with the labels, whereas the discount message refreshes the tips alone.
void UIShop::on_update_user_data(engine::Ref* object) {
    on_update_tip_shop(object);
    class_global_data* global = get_share_global_data();
    if (gold_label_ != nullptr) gold_label_->setText(class_tools::format_gold_string(global->get_self_gold()));
    if (ingot_label_ != nullptr) ingot_label_->setText(class_tools::format_gold_string(global->get_self_ingot()));
}

void UIShop::on_update_tip_shop(engine::Ref*) {
    // Tips are cleared first and set again from the current data, so one whose reason has gone
    // does not linger. A shop without a month or discount tab skips that check.
    for (UITabItem* tab : tabs_) tab->hide_tip();
    if (UITabItem* month = get_tab(kTagMonth)) {
        if (month_card_waiting()) month->show_tip(false);
    }
    if (UITabItem* discount = get_tab(kTagDiscount)) {
        if (get_share_global_web_data()->can_draw) discount->show_tip(false);
    }
}
