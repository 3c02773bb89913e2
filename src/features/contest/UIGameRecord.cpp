#include "features/contest/UIGameRecord.h"

void UIGameRecord::ShowRecord(int node_id) {
    show<UIGameRecord>("UIGameRecord", call_text("ShowRecord", node_id));
}
