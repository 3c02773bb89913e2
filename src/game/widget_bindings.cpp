#include "game/widget_bindings.h"

// Opener of the head-portrait binding (generated from UICustomImage.pkg).
int tolua_UICustomImage_open(lua_State* L);

namespace hall_bind {

void open_widget_bindings(lua_State* L) {
    tolua_UIEditBox_open(L);
    tolua_UILabelEx_open(L);
    tolua_UIRichText_open(L);
    tolua_UICustomImage_open(L);
    tolua_UIClippingNode_open(L);
    tolua_ButtonSmall_open(L);
}

}  // namespace hall_bind

// The button's loader keeps its historical name.
extern "C" int luaopen_API(lua_State* L) {
    tolua_ButtonSmall_open(L);
    return 1;
}
