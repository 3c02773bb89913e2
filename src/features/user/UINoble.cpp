#include "features/user/UINoble.h"

void UINoble::ShowNoble(int level) {
    show<UINoble>("UINoble", call_text("ShowNoble", level));
}
