// The runner's popup rows of welfare and tasks (see popup_rows.h).
#include "popup_rows.h"

#include "features/welfare/UIMonthToken.h"
#include "features/welfare/UIMonthTokenHelp.h"
#include "features/welfare/UINewbieTaskEx.h"
#include "features/welfare/UITask.h"
#include "features/welfare/UITokenHint.h"

std::vector<popup_row> welfare_popup_rows() {
    return {
        {"task", UITask::ShowTask},
        {"monthtoken", UIMonthToken::ShowMonthToken},
        {"tokenhelp", UIMonthTokenHelp::ShowTokenHelp},
        {"tokenhint", [] { UITokenHint::ShowTokenHint({{1, 105000}, {2, 45}, {1002, 8}}, {}, 24); }},
        {"newbie", [] { UINewbieTaskEx::ShowNewbieTask(-1); }},
        {"newbieflop", [] { UINewbieTaskEx::ShowNewbieTask(0); }},
        {"newbietask", [] { UINewbieTaskEx::ShowNewbieTask(2); }},
    };
}
