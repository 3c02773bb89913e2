#include "features/exchange/UIChangeAddress.h"

void UIChangeAddress::ShowChangeAddress() {
    show<UIChangeAddress>("UIChangeAddress", call_text("ShowChangeAddress"));
}
