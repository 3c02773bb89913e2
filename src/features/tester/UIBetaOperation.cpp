#include "features/tester/UIBetaOperation.h"

void UIBetaOperation::ShowBetaOperation() {
    show<UIBetaOperation>("UIBetaOperation", call_text("ShowBetaOperation"));
}
