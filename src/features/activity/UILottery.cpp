#include "features/activity/UILottery.h"

void UILottery::ShowLottery(int page) {
    show<UILottery>("UILottery", call_text("ShowLottery", page));
}
