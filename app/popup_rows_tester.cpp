// The runner's popup rows of tester tools (see popup_rows.h).
#include "popup_rows.h"

#include "features/tester/UIBeta.h"
#include "features/tester/UIBetaOperation.h"
#include "features/tester/UIInfo.h"
#include "features/tester/UIQNTest.h"
#include "features/tester/UITestLayout.h"
#include "features/tester/tester_pages.h"

std::vector<popup_row> tester_popup_rows() {
    return {
        {"UIBeta", UIBeta::ShowBeta},
        {"UIInfo", [] { UIInfo::ShowInfo(tester_pages::base_page()); }},
        {"UIBetaOperation", UIBetaOperation::ShowBetaOperation},
        {"UITestLayout", UITestLayout::ShowTestLayout},
        {"UIQNTest", UIQNTest::ShowQNTest},
    };
}
