#include "features/activity/UIMoneyRain.h"

void UIMoneyRain::ShowMoneyRain(int id) {
    show<UIMoneyRain>("UIMoneyRain", call_text("ShowMoneyRain", id));
}
