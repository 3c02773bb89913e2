// The runner's popup rows of social and messages (see popup_rows.h).
#include "features/social/UIBroadcast.h"
#include "features/social/UIFriendSiteCreatePanel.h"
#include "features/social/UIFriendSiteInfoPanel.h"
#include "features/social/UIFriendSitePanel.h"
#include "features/social/UIFriendSiteRoomPanel.h"
#include "features/social/UIOfficial.h"
#include "features/social/UISystemNotice.h"
#include "popup_rows.h"

// Lists the rows that open the notice, broadcast and friend-room popups with fixed sample
// arguments. popup_table() copies them into its table in this order. The lambdas capture nothing,
// so they convert to the plain function pointer in popup_row; the two members left out stay null,
// which marks each row as a popup.
std::vector<popup_row> social_popup_rows() {
    return {
        {"UISystemNotice", [] { UISystemNotice::ShowSystemNotice(); }},
        {"UIOfficial", [] { UIOfficial::ShowOfficial(); }},
        {"UIBroadcast", [] { UIBroadcast::ShowBroadcast(); }},
        // Friend rooms.
        {"UIFriendSitePanel", [] { UIFriendSitePanel::ShowFriendSitePanel(102); }},
        {"UIFriendSiteCreatePanel", [] { UIFriendSiteCreatePanel::ShowFriendSiteCreatePanel(102); }},
        {"UIFriendSiteRoomPanel", UIFriendSiteRoomPanel::ShowFriendSiteRoomPanel},
        {"UIFriendSiteInfoPanel",
         [] { UIFriendSiteInfoPanel::ShowFriendSiteInfoPanel("玩家10001", "好友斗地主", "经典场", 102, 401, 123456); }},
    };
}
