// The runner's popup rows of user centre (see popup_rows.h).
#include "popup_rows.h"

#include "features/user/UIChangeName.h"
#include "features/user/UINoble.h"

std::vector<popup_row> user_popup_rows() {
    return {
        {"UIChangeName", UIChangeName::ShowChangeName},
        {"UINoble", [] { UINoble::ShowNoble(0); }},
        {"UINobleHint", UINobleHint::ShowNobleHint},
    };
}
