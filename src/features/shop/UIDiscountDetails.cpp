/*
 * Turns a product configuration record into a popup. show() walks the record's props and then its
 * timed rights, and gives each one that has a name an entry in the text line and a cell from the
 * cells_ pool. Cells are placed after both loops, because their spacing depends on the final
 * count. The id kept in shown_id_ is what the buy handler later looks up as a shop product, and
 * one module switch decides both the currency of the price and the payment popup.
 */
#include "features/shop/UIDiscountDetails.h"

#include <algorithm>

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "features/shop/UIPay.h"
#include "features/shop/UIPayByIngot.h"
#include "features/shop/UIShopGold.h"
#include "ui/kit/UIButtonEx.h"
#include "ui/kit/UILabelEx.h"
#include "ui/kit/popup_kit.h"

namespace {

UIDiscountDetails* sptr_details = nullptr;

constexpr const char kBack[] = "common/shop/discountdetails/back.png";
constexpr const char kTitle[] = "common/shop/discountdetails/title.png";
constexpr const char kBuy[] = "common/shop/discountdetails/btn_ok.png";
constexpr const char kBought[] = "common/shop/discountdetails/btn_al.png";
constexpr const char kCellBack[] = "common/shop/discountdetails/item_back.png";
constexpr const char kPriceFont[] = "common/shop/propitem/fnt_price.fnt";
constexpr const char kTextStart[] = "购买后立得";
constexpr const char kSeparator[] = ",";

// Half of kViewWidth to the left: with its anchor in the corner, the 562 wide view spans -281 to
// 281 and so sits centred in the panel. Change both values together.
const engine::Vec2 kScrollCorner(-281, -45);
const engine::Vec2 kDescPosition(0, -72);
const engine::Vec2 kButtonPosition(0, -140);
const engine::Color3B kDescColour(163, 113, 99);
const engine::Vec2 kCellName(0, 67);
const engine::Vec2 kCellIcon(0, -11);
const engine::Color3B kCellNameColour(155, 83, 5);

class_global_data* g() { return get_share_global_data(); }

}  // namespace

// ---- UIDiscountDetailsItem ------------------------------------------------------------

UIDiscountDetailsItem* UIDiscountDetailsItem::create() { return engine::createAutoreleased<UIDiscountDetailsItem>(); }

bool UIDiscountDetailsItem::init() {
    if (!engine::ui::ImageView::init()) return false;
    loadTexture(popup_kit::common_file(kCellBack));
    name_ = engine::ui::Text::create("", "", kNameSize);
    icon_ = engine::ui::ImageView::create();
    if (name_ == nullptr || icon_ == nullptr) return false;
    name_->setColor(kCellNameColour);
    name_->setPosition(kCellName);
    icon_->setPosition(kCellIcon);
    addChild(icon_);
    addChild(name_);
    return true;
}

// The id and value are stored before any lookup, so they are set whatever the lookups find. The
// cell does not draw the value; the count or duration appears only in the popup's text line.
void UIDiscountDetailsItem::set_data(int id, int value, int kind) {
    id_ = id;
    value_ = value;
    const uint32_t key = static_cast<uint32_t>(id);
    if (kind == kKindProp) {
        icon_->loadTexture(g()->get_prop_filename_by_id(key));
        // The prop's name as the text lists it ("金币", "元宝" or the
        // description's), so that a reused cell never keeps the name of the
        // pack before.
        const std::string name = g()->get_prop_name_by_id(key);
        if (!name.empty()) name_->setString(name);
        return;
    }
    struct_status_describe describe;
    if (!g()->get_status_describe_by_id(key, describe)) return;
    name_->setString(describe.name);
    icon_->loadTexture(g()->get_status_filename_by_id(key));
}

// ---- UIDiscountDetails ----------------------------------------------------------------

UIDiscountDetails::~UIDiscountDetails() {
    if (sptr_details == this) sptr_details = nullptr;
}

UIDiscountDetails* UIDiscountDetails::create() { return engine::createAutoreleased<UIDiscountDetails>(); }

UIDiscountDetails* UIDiscountDetails::Instance() { return UIBaseView::single_instance(sptr_details); }

void UIDiscountDetails::ShowDiscountDetails(int id, bool can_buy) {
    UIDiscountDetails* details = Instance();
    if (details == nullptr) return;
    details->setLocalZOrder(class_tools::get_index());
    details->show(id, can_buy);
}

bool UIDiscountDetails::init() {
    if (!UIPopups::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    loadTexture(popup_kit::common_file(kBack));
    // Positions count from the panel's centre, so kHeight / 2 (213) is the top edge and the inset
    // is taken off it.
    engine::ui::ImageView* title =
        popup_kit::add_picture(this, kTitle, engine::Vec2(0, kHeight / 2 - popup_kit::kTitleInset));
    scroll_view_ = engine::ui::ScrollView::create();
    desc_label_ = UILabelEx::create();
    // The two buttons share one position; show() makes exactly one of them visible.
    buy_button_ = popup_kit::add_button(this, kBuy, kButtonPosition, true);
    bought_button_ = popup_kit::add_button(this, kBought, kButtonPosition, false);
    price_label_ = engine::ui::TextBMFont::create("", popup_kit::common_file(kPriceFont));
    // All parts are tested together before the first use, so the set-up below needs no further
    // null checks.
    if (title == nullptr || scroll_view_ == nullptr || desc_label_ == nullptr || buy_button_ == nullptr ||
        bought_button_ == nullptr || price_label_ == nullptr) {
        return false;
    }
    scroll_view_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scroll_view_->setSize(engine::Size(kViewWidth, kViewHeight));
    scroll_view_->setAnchorPoint(engine::Vec2(0, 0));
    scroll_view_->setPosition(kScrollCorner);
    addChild(scroll_view_);
    desc_label_->setFontSize(kDescSize);
    desc_label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    desc_label_->setColor(kDescColour);
    desc_label_->setPosition(kDescPosition);
    addChild(desc_label_);
    price_label_->setScale(kPriceScale);
    // A button measures its children from its centre.
    price_label_->setPosition(engine::Vec2(0, 0));
    buy_button_->addChild(price_label_);
    buy_button_->addTouchEventListener(this, &UIDiscountDetails::on_btn_buy);
    // The bought button is only a mark, so it takes no touches and gets no listener.
    bought_button_->setTouchEnabled(false);
    bought_button_->setVisible(false);
    return true;
}

bool UIDiscountDetails::page_context(int& id, std::string& text) {
    id = shown_id_;
    text.clear();
    return true;
}

UIDiscountDetailsItem* UIDiscountDetails::get_item() {
    // The factory adds the new cell to the scroll view itself, so a reused cell, which is already
    // a child there, is not added a second time.
    return cells_.take([this]() -> UIDiscountDetailsItem* {
        UIDiscountDetailsItem* item = UIDiscountDetailsItem::create();
        if (item != nullptr) scroll_view_->addChild(item);
        return item;
    });
}

// Rows of one to three cells spread the free width evenly over n + 1 gaps. For n = 2 the gap is
// (562 - 336) / 3 = 75, which puts the centres at 159 and 402. From four cells on the gap is
// fixed: n = 4 gives 94, 272, 450 and 628.
int UIDiscountDetails::cell_x(int n, int k) {
    const int width = static_cast<int>(kViewWidth);
    int gap = kWideGap;
    // Four cells need 672, more than the 562 of the view, so an even gap would turn negative
    // there; hence the limit of three.
    if (n >= 1 && n <= 3) gap = (width - n * kCellWidth) / (n + 1);
    return gap + kCellWidth / 2 + k * (gap + kCellWidth);
}

void UIDiscountDetails::show(int id, bool can_buy) {
    struct_product_config record;
    // Leaves before shown_id_ and the cells change, so a popup already open goes on showing and
    // selling the same pack.
    if (!g()->get_product_config_by_id(record, id)) return;
    setVisible(true);
    shown_id_ = id;
    // The cells of the pack before go back to the pool, where get_item() finds them again.
    cells_.clear();

    std::string text = kTextStart;
    bool listed = false;
    // The flag is needed because text already holds the opening words and cannot show by being
    // empty that no entry was added yet. Two props give "购买后立得金币x100,元宝x5".
    auto append = [&](const std::string& entry) {
        if (listed) text += kSeparator;
        text += entry;
        listed = true;
    };
    for (const auto& [prop, count] : record.props) {
        const std::string name = g()->get_prop_name_by_id(static_cast<uint32_t>(prop));
        // What has no name is left out of the text and the row alike, so the two list the same
        // contents.
        if (name.empty()) continue;
        append(name + class_tools::string_replace_key_with_integer("x{CNT}", "{CNT}", count));
        if (UIDiscountDetailsItem* item = get_item()) item->set_data(prop, count, UIDiscountDetailsItem::kKindProp);
    }
    for (const auto& [status, seconds] : record.status) {
        const std::string name = g()->get_status_name_by_id(static_cast<uint32_t>(status));
        if (name.empty()) continue;
        // Whole days only, rounded down: 604800 seconds read "x7天" and 90000 read "x1天".
        append(name + class_tools::string_replace_key_with_integer("x{CNT}天", "{CNT}", seconds / kSecondsPerDay));
        if (UIDiscountDetailsItem* item = get_item()) {
            item->set_data(status, seconds, UIDiscountDetailsItem::kKindStatus);
        }
    }

    const std::vector<UIDiscountDetailsItem*>& shown = cells_.rows();
    const int n = static_cast<int>(shown.size());
    // Never narrower than the view: three cells would ask for 534 and get 562, while four get 712
    // and can be scrolled. With four cells the last one ends at 628 + 84 = 712, exactly the
    // container's right edge, so kCellRoom must stay kCellWidth + kWideGap.
    scroll_view_->setInnerContainerSize(
        engine::Size(std::max(kViewWidth, static_cast<float>(n * kCellRoom)), kViewHeight));
    for (int k = 0; k < n; ++k) {
        shown[static_cast<size_t>(k)]->setPosition(
            engine::Vec2(static_cast<float>(cell_x(n, k)), static_cast<float>(static_cast<int>(kViewHeight / 2))));
    }
    // The scroll view is kept from pack to pack, so without this a new pack could open at the
    // offset where the last one was left.
    scroll_view_->jumpToLeft();
    desc_label_->setTextEx(text.c_str(), kDescWidth, UILabelEx::kBreakLines);

    // The record's price is in yuan: at ten ingots a yuan, a price of 6 reads "60元宝" with the
    // module on and "6元" without it.
    if (g()->have_module2(UIShopGold::kPayByIngotModule)) {
        price_label_->setString(class_tools::string_replace_key_with_integer(
            "{PRICE}元宝", "{PRICE}", record.price * UIShopGold::kIngotsPerYuan));
    } else {
        price_label_->setString(class_tools::string_replace_key_with_integer("{PRICE}元", "{PRICE}", record.price));
    }
    buy_button_->setVisible(can_buy);
    bought_button_->setVisible(!can_buy);
}

void UIDiscountDetails::on_btn_buy(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    struct_product_data product;
    // Tested before the click sound and the hiding, so a tap on a pack without a shop product
    // leaves the popup open.
    if (!g()->get_product_data_by_id(product, std::to_string(shown_id_))) return;
    popup_kit::play_click();
    setVisible(false);
    if (g()->have_module2(UIShopGold::kPayByIngotModule)) {
        UIPayByIngot::ShowPayByIngot(product);
    } else {
        UIPay::ShowPay(product, "");
    }
}
