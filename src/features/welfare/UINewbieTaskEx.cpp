#include "features/welfare/UINewbieTaskEx.h"

UINewbieTaskEx* UINewbieTaskEx::Instance() { return instance<UINewbieTaskEx>("UINewbieTaskEx"); }

void UINewbieTaskEx::ShowNewbieTask(int mode) {
    show<UINewbieTaskEx>("UINewbieTaskEx", call_text("ShowNewbieTask", mode));
}
