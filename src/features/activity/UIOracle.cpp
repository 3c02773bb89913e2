#include "features/activity/UIOracle.h"

UIOracle* UIOracle::Instance() { return instance<UIOracle>("UIOracle"); }

void UIOracle::ShowOracle() {
    show<UIOracle>("UIOracle", call_text("ShowOracle"));
}
