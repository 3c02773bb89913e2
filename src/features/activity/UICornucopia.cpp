#include "features/activity/UICornucopia.h"

void UICornucopia::ShowCornucopia(UIButtonEx* button) {
    show<UICornucopia>("UICornucopia", call_text("ShowCornucopia", button != nullptr ? "button" : "null"));
}
