// The runner's popup rows of activities and rewards (see popup_rows.h).
#include "popup_rows.h"

std::vector<popup_row> activity_popup_rows() {
    return {};
}
