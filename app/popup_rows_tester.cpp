// The runner's popup rows of tester tools (see popup_rows.h).
#include "popup_rows.h"

std::vector<popup_row> tester_popup_rows() {
    return {};
}
