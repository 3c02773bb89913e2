// The runner's popup rows of social and messages (see popup_rows.h).
#include "features/social/UIBroadcast.h"
#include "features/social/UIOfficial.h"
#include "features/social/UISystemNotice.h"
#include "popup_rows.h"

std::vector<popup_row> social_popup_rows() {
    return {
        {"UISystemNotice", [] { UISystemNotice::ShowSystemNotice(); }},
        {"UIOfficial", [] { UIOfficial::ShowOfficial(); }},
        {"UIBroadcast", [] { UIBroadcast::ShowBroadcast(); }},
    };
}
