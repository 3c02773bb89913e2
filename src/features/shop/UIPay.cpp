#include "features/shop/UIPay.h"

#include "core/class_global_data.h"

UIPay* UIPay::Instance() { return instance<UIPay>("UIPay"); }

bool UIPay::ShowPay(struct_product_data product, std::string hint) {
    return show<UIPay>("UIPay", call_text("ShowPay", product.id, hint)) != nullptr;
}

bool UIPay::ShowPay(std::string product_id, std::string hint, engine::Ref*, SEL_PayFunc, int value, std::string text) {
    struct_product_data product;
    if (!get_share_global_data()->get_product_data_by_id(product, product_id)) return false;
    return show<UIPay>("UIPay", call_text("ShowPay", product_id, hint, value, text)) != nullptr;
}
