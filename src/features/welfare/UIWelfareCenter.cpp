#include "features/welfare/UIWelfareCenter.h"

void UIWelfareCenter::ShowWelfareCenter() {
    show<UIWelfareCenter>("UIWelfareCenter", call_text("ShowWelfareCenter"));
}

bool UIWelfareCenter::get_red_point_status() { return false; }
