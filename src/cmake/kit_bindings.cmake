# Lua bindings of the hall's own widgets, generated with the engine's tolua++
# rules from the .pkg files in game/bindings/, into the game floor, which
# registers them. The generated code includes the engine's binding support
# header (engine::lua::pushRef).
# widget_variables.lua binds the widgets' variables through their accessors
# and exports each loader luaopen_<name> under its plain C name.
set(_kit_pkg_dir ${CMAKE_CURRENT_SOURCE_DIR}/game/bindings)
set(_kit_button_push ${_kit_pkg_dir}/ButtonSmall_push.lua)
set(_kit_variables ${_kit_pkg_dir}/widget_variables.lua)
set(_kit_variables_deps ${_kit_variables} ${_kit_pkg_dir}/widget_variables.h)
engine_add_lua_binding(hall_game UIEditBox ${_kit_pkg_dir}/UIEditBox.pkg
  OPTIONS -L ${_kit_variables}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/kit/UIEditBox.h ${_kit_variables_deps})
engine_add_lua_binding(hall_game UILabelEx ${_kit_pkg_dir}/UILabelEx.pkg
  OPTIONS -L ${_kit_variables}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/kit/UILabelEx.h ${_kit_variables_deps})
engine_add_lua_binding(hall_game ButtonSmall ${_kit_pkg_dir}/ButtonSmall.pkg
  OPTIONS -L ${_kit_button_push} -t
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/kit/UIButtonExSmall.h ${_kit_button_push})
engine_add_lua_binding(hall_game UIRichText ${_kit_pkg_dir}/UIRichText.pkg
  OPTIONS -L ${_kit_variables}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/kit/UIRichText.h ${_kit_variables_deps})
engine_add_lua_binding(hall_game UICustomImage ${_kit_pkg_dir}/UICustomImage.pkg
  OPTIONS -L ${_kit_variables}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/UIWebImage.h ${_kit_variables_deps})
engine_add_lua_binding(hall_game UIClippingNode ${_kit_pkg_dir}/UIClippingNode.pkg
  OPTIONS -L ${_kit_variables}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/kit/UIClippingNode.h ${_kit_variables_deps})
foreach(_kit_binding UIEditBox UILabelEx ButtonSmall UIRichText UICustomImage UIClippingNode)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/generated/lua_bindings/lua_${_kit_binding}.cpp APPEND PROPERTY
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/engine/src ${CMAKE_CURRENT_SOURCE_DIR})
endforeach()
