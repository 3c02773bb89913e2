#include "features/activity/UILuckWheel.h"

UILuckWheel* UILuckWheel::Instance() { return instance<UILuckWheel>("UILuckWheel"); }

void UILuckWheel::ShowLuckWheel() {
    show<UILuckWheel>("UILuckWheel", call_text("ShowLuckWheel"));
}
