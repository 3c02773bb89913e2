// The script bindings of the hall's own widgets, generated with tolua++ at
// build time from the .pkg files in src/game/bindings/.
#pragma once

struct lua_State;

int tolua_UIEditBox_open(lua_State* L);
int tolua_UILabelEx_open(lua_State* L);
int tolua_UIRichText_open(lua_State* L);
int tolua_UIClippingNode_open(lua_State* L);
int tolua_ButtonSmall_open(lua_State* L);

namespace hall_bind {

// Runs the widget openers in their fixed order.
void open_widget_bindings(lua_State* L);

}  // namespace hall_bind
