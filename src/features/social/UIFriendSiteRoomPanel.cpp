#include "features/social/UIFriendSiteRoomPanel.h"

void UIFriendSiteRoomPanel::ShowFriendSiteRoomPanel() {
    show<UIFriendSiteRoomPanel>("UIFriendSiteRoomPanel", call_text("ShowFriendSiteRoomPanel"));
}
