#include "features/contest/UIGameHelp.h"

void UIGameHelp::ShowGameHelp(int game) {
    show<UIGameHelp>("UIGameHelp", call_text("ShowGameHelp", game));
}
