#include "features/social/UIBarrage.h"

void UIBarrage::ShowBarrage(std::string text) {
    show<UIBarrage>("UIBarrage", call_text("ShowBarrage", text));
}
