#include "features/exchange/UIExchange.h"

UIExchange* UIExchange::Instance() { return instance<UIExchange>("UIExchange"); }

UIExchange* UIExchange::ShowExchange() {
    return show<UIExchange>("UIExchange", call_text("ShowExchange"));
}

void UIExchange::SwitchItem(int page, int sub) { keep("UIExchange", call_text("SwitchItem", page, sub)); }
