// The runner's popup rows of prize exchange (see popup_rows.h).
#include "popup_rows.h"

#include "features/exchange/UIAddressPhone.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIPropExchange.h"

namespace {

// A goods prize of the sample catalogue (show type 3): the popup with the
// delivery address read from the bundled server.
constexpr int kSampleGoodsPrize = 713;

}  // namespace

std::vector<popup_row> exchange_popup_rows() {
    return {
        {"propexchange", [] { UIPropExchange::ShowPropExchangeById(kSampleGoodsPrize); }},
        {"changeaddress", [] { UIChangeAddress::ShowChangeAddress(); }},
        {"addressphone", [] { UIAddressPhone::ShowAddressPhone(); }},
    };
}
