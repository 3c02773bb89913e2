// The runner's popup rows of contests and records (see popup_rows.h).
#include "popup_rows.h"

std::vector<popup_row> contest_popup_rows() {
    return {};
}
