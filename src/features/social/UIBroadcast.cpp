#include "features/social/UIBroadcast.h"

void UIBroadcast::ShowBroadcast() {
    show<UIBroadcast>("UIBroadcast", call_text("ShowBroadcast"));
}
