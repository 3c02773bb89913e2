#include "features/user/UIUserRightRenew.h"

void UIUserRightRenew::ShowUserRightRenew(int status_id) {
    feature_stand_in::show<UIUserRightRenew>("UIUserRightRenew", call_text("ShowUserRightRenew", status_id));
}
