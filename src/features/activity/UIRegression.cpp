#include "features/activity/UIRegression.h"

UIRegression* UIRegression::Instance() { return instance<UIRegression>("UIRegression"); }

void UIRegression::ShowRegression() {
    show<UIRegression>("UIRegression", call_text("ShowRegression"));
}
