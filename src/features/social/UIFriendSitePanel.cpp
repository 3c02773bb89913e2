#include "features/social/UIFriendSitePanel.h"

void UIFriendSitePanel::ShowFriendSitePanel(int game) {
    show<UIFriendSitePanel>("UIFriendSitePanel", call_text("ShowFriendSitePanel", game));
}
