/*
 * Fills the prop page from the shared prop_products list, where each item keeps its own record and
 * passes it to the purchase popup when tapped. Unlike the gold and ingot items, these show a
 * ready-made price text from the record.
 */
#include "features/shop/UIShopProp.h"

#include "core/class_global_data.h"
#include "features/shop/UIPropBuy.h"
#include "ui/kit/popup_kit.h"

UIShopPropItem* UIShopPropItem::create() { return engine::createAutoreleased<UIShopPropItem>(); }

bool UIShopPropItem::init() {
    if (!UIButtonEx::init()) return false;
    // build supplies the price label; icon and name are added here, after all three are known to
    // exist.
    price_label_ = shop_item_kit::build(this);
    icon_ = engine::ui::ImageView::create();
    name_label_ = engine::ui::Text::create("", "", kNameSize);
    if (price_label_ == nullptr || icon_ == nullptr || name_label_ == nullptr) return false;
    addChild(icon_);
    name_label_->setColor(shop_item_kit::kNameColour);
    name_label_->setPosition(shop_item_kit::kNamePosition);
    addChild(name_label_);
    return true;
}

void UIShopPropItem::setData(const struct_prop_product& product) {
    product_ = product;
    icon_->loadTexture(get_share_global_data()->get_prop_filename_by_id(static_cast<uint32_t>(product.logo)));
    // Back to full size before measuring, otherwise a cell refilled after a long name would
    // measure the new one in the narrow size.
    name_label_->setFontSize(kNameSize);
    name_label_->setText(product.prop_name);
    if (name_label_->getContentSize().width > kNameWidth) name_label_->setFontSize(kNarrowNameSize);
    price_label_->setText(product.fund_name);
}

size_t UIShopProp::record_count() const { return get_share_global_data()->prop_products.size(); }

UIButtonEx* UIShopProp::make_item(size_t index) {
    const std::vector<struct_prop_product>& products = get_share_global_data()->prop_products;
    // record_count reads the same list, so this only catches an index beyond its present end.
    if (index >= products.size()) return nullptr;
    UIShopPropItem* item = UIShopPropItem::create();
    if (item != nullptr) item->setData(products[index]);
    return item;
}

void UIShopProp::on_btn_item(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    popup_kit::play_click();
    auto* item = dynamic_cast<UIShopPropItem*>(sender);
    if (item != nullptr) UIPropBuy::ShowPropBuy(item->getData());
}
