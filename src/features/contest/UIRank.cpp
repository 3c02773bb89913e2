#include "features/contest/UIRank.h"

void UIRank::ShowRank(int node_id) {
    show<UIRank>("UIRank", call_text("ShowRank", node_id));
}
