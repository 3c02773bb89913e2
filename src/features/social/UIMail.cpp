#include "features/social/UIMail.h"

void UIMail::ShowMail() {
    show<UIMail>("UIMail", call_text("ShowMail"));
}
