#include "features/contest/UIMatch.h"

void UIMatch::ShowMatch(std::string id) {
    show<UIMatch>("UIMatch", call_text("ShowMatch", id));
}
