#include "features/social/UIOfficial.h"

void UIOfficial::ShowOfficial() {
    show<UIOfficial>("UIOfficial", call_text("ShowOfficial"));
}
