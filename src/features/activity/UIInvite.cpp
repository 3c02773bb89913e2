#include "features/activity/UIInvite.h"

void UIInvite::ShowInvite() {
    show<UIInvite>("UIInvite", call_text("ShowInvite"));
}
