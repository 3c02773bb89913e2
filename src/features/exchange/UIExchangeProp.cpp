#include "features/exchange/UIExchangeProp.h"

#include "web/class_global_web_data.h"

UIExchangeProp* UIExchangeProp::create() { return engine::createAutoreleased<UIExchangeProp>(); }

bool UIExchangeProp::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    return true;
}

void UIExchangeProp::on_item_enter(int argument) {
    selected_type_ = argument >= 1 ? argument : -1;
    get_share_global_web_data()->request_exchange_data();
}

void UIExchangeProp::on_item_leave() { selected_type_ = -1; }
