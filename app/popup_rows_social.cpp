// The runner's popup rows of social and messages (see popup_rows.h).
#include "popup_rows.h"

std::vector<popup_row> social_popup_rows() {
    return {};
}
