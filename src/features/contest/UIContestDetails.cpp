#include "features/contest/UIContestDetails.h"

void UIContestDetails::HideContestDetails() {
    keep("UIContestDetails", call_text("HideContestDetails"));
}
