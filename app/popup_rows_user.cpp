// The runner's popup rows of user centre (see popup_rows.h).
#include "popup_rows.h"

#include "features/user/UIChangeName.h"
#include "features/user/UINoble.h"
#include "features/user/UINobleLevelUp.h"
#include "features/user/UIPropUse.h"
#include "features/user/UIUserCenter.h"
#include "features/user/UIUserRightRenew.h"

// Lists the rows that open the user centre and its related popups with sample arguments. Four rows
// share one popup, the user centre, and differ only in the tab they select, so each tab can be
// opened by its own name.
std::vector<popup_row> user_popup_rows() {
    return {
        {"UIUserCenter",
         [] {
             // The centre has to be shown before Instance() is asked for it, since the tab is
             // switched on the instance found. If there is none, the switch is skipped and the row
             // ends quietly.
             UIUserCenter::ShowUserCenter();
             if (UIUserCenter* centre = UIUserCenter::Instance()) centre->SwitchItem(UIUserCenter::kProfileTab, 0);
         }},
        {"UIChangeName", UIChangeName::ShowChangeName},
        {"UINoble", [] { UINoble::ShowNoble(0); }},
        {"UINobleHint", UINobleHint::ShowNobleHint},
        {"UINobleLevelUp", [] { UINobleLevelUp::ShowNobleLevelUp(2, 3); }},
        {"UIUserRight",
         [] {
             UIUserCenter::ShowUserCenter();
             if (UIUserCenter* centre = UIUserCenter::Instance()) centre->SwitchItem(UIUserCenter::kRightsTab, 0);
         }},
        {"UIUserProp",
         [] {
             UIUserCenter::ShowUserCenter();
             if (UIUserCenter* centre = UIUserCenter::Instance()) centre->SwitchItem(UIUserCenter::kPropsTab, 0);
         }},
        {"UIUserDress",
         [] {
             UIUserCenter::ShowUserCenter();
             if (UIUserCenter* centre = UIUserCenter::Instance()) centre->SwitchItem(UIUserCenter::kDressTab, 0);
         }},
        {"UIUserRightRenew", [] { UIUserRightRenew::ShowUserRightRenew(1007); }},
        {"UIPropUse", [] { UIPropUse::ShowPropUse(1007); }},
    };
}
