#include "features/exchange/UIPropExchange.h"

void UIPropExchange::ShowPropExchangeById(int prop) {
    show<UIPropExchange>("UIPropExchange", call_text("ShowPropExchangeById", prop));
}
