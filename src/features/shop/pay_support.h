// Internal header of the payment popups (UIPay, UIPayItem, UIPayByIngot,
// UISimpleShop): the payment methods and their feature bits, the pay-type
// codes of the channel SDKs, and the one way they send a web request.
//
// Thread safety: main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/http_request.h"
#include "engine/ref.h"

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

// Sends a GET of url whose reply goes to handler on target; the request
// holds target until then. tag comes back on the response. The address
// carries the session and is never logged.
void send_get(const std::string& url, engine::Ref* target, engine::network::SEL_HttpResponse handler,
              const std::string& tag = std::string());

}  // namespace pay_support
