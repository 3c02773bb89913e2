// offer_state: what the single-product offer (UISimpleShop) was asked to
// offer, for the tests of its callers (the lobby's and the game's commands,
// the script API): the product, the text and the pay-now flag of its last
// showing since clear(), or the alias it is asking the web API about.
//
//   offer_state::clear();
//   run("buy:3001|礼包");
//   EXPECT_EQ(offer_state::offers(), std::vector<std::string>{"3001|礼包|0"});
//
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "features/shop/UISimpleShop.h"
#include "ui/kit/UIBaseView.h"

namespace offer_state {

namespace detail {
struct mark {
    const UISimpleShop* offer = nullptr;
    int shows = 0;
    std::string pending;  // the alias asked for at clear()
};
inline mark& at_clear() {
    static mark m;
    return m;
}
// The offer hanging under the current main layer; null when none.
inline UISimpleShop* live() {
    for (UIBaseView* view : UIBaseView::live_views()) {
        auto* offer = dynamic_cast<UISimpleShop*>(view);
        if (offer != nullptr && UIBaseView::is_under_main(offer)) return offer;
    }
    return nullptr;
}
}  // namespace detail

inline void clear() {
    const UISimpleShop* offer = detail::live();
    detail::at_clear() = {offer, offer != nullptr ? offer->get_show_count() : 0,
                          offer != nullptr ? offer->get_pending_alias() : std::string()};
}

// "<id>|<text>|<pay-now 0/1>" of the last showing since clear(); else
// "alias <alias>|<text>|<pay-now>" while the product of an alias asked for
// since clear() (another than the one asked for then) is awaited; else
// nothing.
inline std::vector<std::string> offers() {
    const UISimpleShop* offer = detail::live();
    if (offer == nullptr) return {};
    const std::string tail = "|" + offer->get_text() + "|" + (offer->get_pay_now() ? "1" : "0");
    const bool same = offer == detail::at_clear().offer;
    if (offer->get_show_count() != (same ? detail::at_clear().shows : 0)) return {offer->get_product().id + tail};
    const std::string& alias = offer->get_pending_alias();
    if (!alias.empty() && !(same && alias == detail::at_clear().pending)) return {"alias " + alias + tail};
    return {};
}

}  // namespace offer_state
