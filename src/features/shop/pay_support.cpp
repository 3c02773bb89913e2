/*
 * Looks up a channel's pay-type code and button name in a fixed table, and counts the payment
 * methods currently switched on.
 */
#include "features/shop/pay_support.h"

#include "core/class_global_data.h"
#include "core/feature_bits.h"

namespace pay_support {

namespace {

// The channel SDKs of area 1 by channel id.
constexpr channel_method kChannels[] = {
    {3, 3005, "小米支付"},     {4, 3013, "360支付"},     {7, 3007, "百度支付"},    {8, 3009, "华为支付"},
    {9, 3008, "联想支付"},     {10, 3016, "OPPO支付"},   {13, 3010, "魅族支付"},   {15, 3012, "爱游戏支付"},
    {16, 3014, "百度支付"},    {17, 3015, "VIVO支付"},   {18, 3018, "九游支付"},   {19, 3019, "三星支付"},
    {22, 3020, "财付通支付"},  {23, 3020, "财付通支付"}, {24, 3020, "财付通支付"}, {25, 3020, "财付通支付"},
    {27, 3019, "三星支付"},
};

}  // namespace

// The result points into the constant table: it stays valid and must not be freed. Several ids
// share a code, 22 to 25 all giving 3020.
const channel_method* channel_of(int channel_id) {
    for (const channel_method& c : kChannels) {
        if (c.channel_id == channel_id) return &c;
    }
    return nullptr;
}

int offered_method_count() {
    class_global_data* g = get_share_global_data();
    int count = 0;
    // Each bit is tested separately, so the count runs from 0 to 3.
    for (uint32_t bit : {feature_bits::kPaymentAlipay, feature_bits::kPaymentWechat, feature_bits::kPaymentChannel}) {
        if (g->have_module_payment(bit)) ++count;
    }
    return count;
}

}  // namespace pay_support
