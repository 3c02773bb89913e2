// The runner's popup rows of shop and payment (see popup_rows.h).
#include "popup_rows.h"

std::vector<popup_row> shop_popup_rows() {
    return {};
}
