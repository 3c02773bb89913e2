// Each feature area's rows of the runner's popup table (popup_table.h):
// popup_rows_<area>.cpp opens the area's popups, in the order --popup all
// shows them. A feature that makes a popup real adds its row to its area's
// file.
//
// Thread safety: main thread only (the rows open views).
#pragma once

#include <vector>

#include "popup_table.h"

std::vector<popup_row> shop_popup_rows();
std::vector<popup_row> welfare_popup_rows();
std::vector<popup_row> activity_popup_rows();
std::vector<popup_row> contest_popup_rows();
std::vector<popup_row> exchange_popup_rows();
std::vector<popup_row> user_popup_rows();
std::vector<popup_row> social_popup_rows();
std::vector<popup_row> tester_popup_rows();
