#include "features/shop/shop_grid_page.h"

#include "core/class_global_data.h"
#include "core/class_tools.h"
#include "ui/kit/popup_kit.h"

namespace {
const char* const kTitleStrip = "common/shop/img_line.png";
const engine::Color3B kTitleColour(217, 187, 144);
constexpr int kFirstRowDrop = 110;  // from the title strip to the first row's centre
}  // namespace

// ---- shop_grid_page -----------------------------------------------------------------

int shop_grid_page::page_height(size_t count) {
    // Rounds up so that a part-filled last row gets its full height: 5 records give (5 + 3) / 4 =
    // 2 rows and a height of 40 + 2 x 220 + 0 = 480.
    const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
    return kTopMargin + rows * kRowHeight + kBottomMargin;
}

engine::Vec2 shop_grid_page::item_position(size_t index, const engine::Size& size, int column) {
    // At width 744 the gap is (744 - 704) / 5 = 8, s is 184 and x0 is 372 - 184 - 92 = 96, so
    // product columns lie at 96, 280, 464 and 648. On a page 480 high y0 is 330, and index 5
    // (column 1, row 1) lands at (280, 110).
    const int gap = static_cast<int>((size.width - kGridSpan) / kGaps);
    // Uses kProductColumn, not column, so the first column stays at 96 for narrower items too;
    // prop columns of 170 go on at 274, 452 and 630.
    const int s = gap + kProductColumn;
    const int x0 = static_cast<int>(size.width / 2 - static_cast<float>(s) - static_cast<float>(s / 2));
    const int y0 = static_cast<int>(size.height) - kTopMargin - kFirstRowDrop;
    const int step = gap + column;
    const int col = static_cast<int>(index % kColumns);
    const int row = static_cast<int>(index / kColumns);
    return engine::Vec2(static_cast<float>(x0 + col * step), static_cast<float>(y0 - row * kRowHeight));
}

bool shop_grid_page::init() {
    if (!UIPopupItem::init()) return false;
    const size_t count = record_count();
    // An empty page is hidden but still built, and init still succeeds.
    if (count == 0) setVisible(false);
    top_margin_ = kTopMargin;
    bottom_margin_ = kBottomMargin;
    const float height = static_cast<float>(page_height(count));
    setSize(engine::Size(kWidth, height));
    engine::ui::ImageView* strip = popup_kit::add_picture(
        this, kTitleStrip, engine::Vec2(kWidth / 2, height - static_cast<float>(top_margin_) / 2));
    if (strip != nullptr) {
        title_label_ = engine::ui::Text::create(title(), "", kTitleSize);
        if (title_label_ != nullptr) {
            title_label_->setColor(kTitleColour);
            strip->addChild(title_label_);
        }
    }
    return true;
}

void shop_grid_page::on_item_enter(int) {
    if (loaded_) return;
    // Set before the loop, so a page that got no items is not built again either.
    loaded_ = true;
    const size_t count = record_count();
    for (size_t i = 0; i < count; ++i) {
        UIButtonEx* item = make_item(i);
        // The position depends on i, so a left-out record leaves its cell empty, and later indexes
        // into items_ no longer match record indexes.
        if (item == nullptr) continue;
        item->addTouchEventListener(this, &shop_grid_page::on_btn_item);
        item->setPosition(item_position(i, getSize(), column_width()));
        addChild(item);
        items_.push_back(item);
    }
}

std::vector<struct_product_data> shop_products_of_type(int type) {
    std::vector<struct_product_data> out;
    for (const struct_product_data& product : get_share_global_data()->products) {
        if (product.type == type) out.push_back(product);
    }
    return out;
}

// ---- shop items ---------------------------------------------------------------------

engine::ui::TextBMFont* shop_item_kit::build(UIButtonEx* item) {
    item->loadTextureNormal(popup_kit::common_file(kItemBack));
    engine::ui::ImageView* buy = popup_kit::add_picture(item, kBuyPicture, kBuyPosition);
    if (buy == nullptr) return nullptr;
    engine::ui::TextBMFont* price = engine::ui::TextBMFont::create("", popup_kit::common_file(kPriceFont));
    if (price == nullptr) return nullptr;
    buy->addChild(price);
    return price;
}

bool shop_product_item::init() {
    if (!UIButtonEx::init()) return false;
    price_label_ = shop_item_kit::build(this);
    icon_ = engine::ui::ImageView::create();
    name_label_ = engine::ui::Text::create("", "", kNameSize);
    badge_ = engine::ui::ImageView::create(popup_kit::common_file(shop_item_kit::kBadgePicture));
    badge_label_ = engine::ui::Text::create("", "", kBadgeSize);
    if (price_label_ == nullptr || icon_ == nullptr || name_label_ == nullptr || badge_ == nullptr ||
        badge_label_ == nullptr) {
        return false;
    }
    addChild(icon_);
    name_label_->setColor(shop_item_kit::kNameColour);
    name_label_->setPosition(shop_item_kit::kNamePosition);
    addChild(name_label_);
    // The derived class supplies the place; this virtual call works here because init runs after
    // construction.
    badge_->setPosition(badge_position());
    badge_->setVisible(false);
    addChild(badge_);
    badge_label_->setPosition(shop_item_kit::kBadgeLabelPosition);
    badge_label_->setColor(engine::Color3B(255, 255, 255));
    // As a child of the badge, the label is hidden and shown along with it.
    badge_->addChild(badge_label_);
    return true;
}

void shop_product_item::setData(const struct_product_data& product) {
    product_ = product;
    // Id 12 loads products/icon/s12.png.
    icon_->loadTexture(popup_kit::common_file(class_tools::string_replace_key("products/icon/s{ID}.png", "{ID}", product.id)));
    price_label_->setText(price_text(product));
    name_label_->setText(product.name);
    badge_label_->setText(product.desc);
    badge_->setVisible(!product.desc.empty());
}
