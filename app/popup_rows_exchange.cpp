// The runner's popup rows of prize exchange (see popup_rows.h).
#include "popup_rows.h"

std::vector<popup_row> exchange_popup_rows() {
    return {};
}
