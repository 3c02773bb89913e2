#include "features/exchange/UIExchangeActive.h"

UIExchangeActive* UIExchangeActive::create() { return engine::createAutoreleased<UIExchangeActive>(); }

bool UIExchangeActive::init() {
    if (!UIPopupItem::init()) return false;
    setSize(engine::Size(kWidth, kHeight));
    return true;
}
