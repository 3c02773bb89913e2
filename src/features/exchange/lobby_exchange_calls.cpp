/*
 * Stands in for the exchange popups by writing each call, with its arguments, to the feature_calls
 * log. ShowExchange records and then returns the one static object, while Instance returns it
 * without a record, so fetching it leaves no trace.
 */
#include "features/exchange/lobby_exchange_calls.h"

#include <string>

#include "features/feature_calls.h"

UIExchange* UIExchange::ShowExchange() {
    feature_calls::record("UIExchange::ShowExchange()");
    return Instance();
}
UIExchange* UIExchange::Instance() {
    static UIExchange exchange;
    return &exchange;
}
void UIExchange::SwitchItem(int page, int sub) {
    feature_calls::record("UIExchange::SwitchItem(" + std::to_string(page) + "," + std::to_string(sub) + ")");
}
void UIChangeAddress::ShowChangeAddress() { feature_calls::record("UIChangeAddress::ShowChangeAddress()"); }
void UIPropExchange::ShowPropExchangeById(int prop) {
    feature_calls::record("UIPropExchange::ShowPropExchangeById(" + std::to_string(prop) + ")");
}
