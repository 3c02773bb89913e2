// The runner's popup rows of prize exchange (see popup_rows.h).
#include "features/exchange/UIAddressPhone.h"
#include "features/exchange/UIChangeAddress.h"
#include "features/exchange/UIExchange.h"
#include "features/exchange/UILootRecord.h"
#include "features/exchange/UIPropExchange.h"
#include "features/exchange/UITreasure.h"
#include "features/exchange/UITreasureOrderHelp.h"
#include "popup_rows.h"

namespace {

// The first period of the bundled web server's first treasure-hunt lane.
struct_exchange_loot sample_period() {
    struct_exchange_loot period;
    period.id = 100001;
    period.exchange_id = 21;
    period.status = struct_exchange_loot::kStatusRunning;
    return period;
}

// A goods prize of the sample catalogue (show type 3): the popup with the
// delivery address read from the bundled server.
constexpr int kSampleGoodsPrize = 713;
// The centre as its openers open it: shown, then on the tab.
void open_exchange(int tab) {
    if (UIExchange* centre = UIExchange::ShowExchange()) centre->SwitchItem(tab, 0);
}

}  // namespace

std::vector<popup_row> exchange_popup_rows() {
    return {
        {"UITreasure", [] { UITreasure::ShowTreasure(sample_period()); }},
        {"UITreasureOrderHelp", [] { UITreasureOrderHelp::ShowTreasureOrderHelp(); }},
        {"propexchange", [] { UIPropExchange::ShowPropExchangeById(kSampleGoodsPrize); }},
        {"changeaddress", [] { UIChangeAddress::ShowChangeAddress(); }},
        {"addressphone", [] { UIAddressPhone::ShowAddressPhone(); }},
        // The exchange centre on each of its tabs, and the loot records.
        {"exchange", [] { open_exchange(1); }},
        {"exchangeloot", [] { open_exchange(3); }},
        {"exchangeactive", [] { open_exchange(4); }},
        {"exchangerecord", [] { open_exchange(2); }},
        {"lootrecord", [] { UILootRecord::ShowLootRecord(); }},
    };
}
