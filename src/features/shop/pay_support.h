// Internal header of the payment popups (UIPay, UIPayItem, UIPayByIngot):
// the payment methods and their feature bits and the pay-type codes of the
// channel SDKs.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>

namespace pay_support {

// The payment methods: button tags, the bits of the shown-methods mask, the
// values of the setting "qncurrpayment" and the pay type of an order.
constexpr int kMethodWechat = 1;
constexpr int kMethodAlipay = 2;
constexpr int kMethodChannel = 4;

// A method of the channel SDK table: its pay-type code and button name.
struct channel_method {
    int channel_id;
    int pay_code;
    const char* name;
};

// The channel SDK of a channel id in area 1; null for a channel not listed.
const channel_method* channel_of(int channel_id);

// The button name of a channel not listed.
constexpr const char* kOtherChannelName = "渠道支付";

// How many of the three payment methods the payment word offers.
int offered_method_count();

}  // namespace pay_support
