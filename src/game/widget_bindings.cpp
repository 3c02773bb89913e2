#include "game/widget_bindings.h"

namespace hall_bind {

void open_widget_bindings(lua_State* L) {
    (void)L;
}

}  // namespace hall_bind
