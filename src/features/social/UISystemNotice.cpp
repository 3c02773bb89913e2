#include "features/social/UISystemNotice.h"

UISystemNotice* UISystemNotice::Instance() { return instance<UISystemNotice>("UISystemNotice"); }

void UISystemNotice::ShowSystemNotice() {
    show<UISystemNotice>("UISystemNotice", call_text("ShowSystemNotice"));
}
