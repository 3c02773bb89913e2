# Lua bindings generated with tolua++ at build time.
#
# engine_add_lua_binding(<target> <name> <pkg file> [OPTIONS <tolua++ options>...]
#                        [DEPENDS <files>...])
#   Runs tolua++ on the .pkg file and adds the generated source to <target>.
#   The binding's opener is `int tolua_<name>_open(lua_State*)` (C++
#   linkage); the generated files land in the build folder under
#   generated/lua_bindings/. tolua++'s output is not held to the project's
#   warning flags: warnings are switched off for generated sources only.
function(engine_add_lua_binding target name pkg)
  cmake_parse_arguments(BINDING "" "" "OPTIONS;DEPENDS" ${ARGN})
  get_filename_component(pkg "${pkg}" ABSOLUTE)
  get_filename_component(pkg_dir "${pkg}" DIRECTORY)
  set(out_dir "${CMAKE_BINARY_DIR}/generated/lua_bindings")
  set(out_cpp "${out_dir}/lua_${name}.cpp")
  set(out_h "${out_dir}/lua_${name}.h")
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_h}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${TOLUAPP_EXECUTABLE} ${BINDING_OPTIONS} -n ${name} -o "${out_cpp}" -H "${out_h}" "${pkg}"
    DEPENDS "${pkg}" ${BINDING_DEPENDS}
    WORKING_DIRECTORY "${pkg_dir}"
    COMMENT "Generating the Lua binding ${name} with tolua++"
    VERBATIM)
  target_sources(${target} PRIVATE "${out_cpp}")
  set_source_files_properties("${out_cpp}" PROPERTIES GENERATED TRUE COMPILE_OPTIONS "-w")
endfunction()

# The engine's own bindings.
engine_add_lua_binding(engine engine_geometry ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_geometry.pkg
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/engine/geometry.h)

# The node tree, director, actions and widgets: lua_engine.pkg and the
# .pkg files it includes. lua_engine_push.lua makes every engine object
# reach Lua through engine::lua::pushRef; -t lists the C++ type of every
# script type for it.
set(_engine_lua_pkgs
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_nodes.pkg
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_actions.pkg
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_widgets.pkg
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_picture_nodes.pkg
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_services.pkg
  ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_engine_push.lua)
engine_add_lua_binding(engine engine ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_engine.pkg
  OPTIONS -L ${CMAKE_CURRENT_SOURCE_DIR}/src/lua_engine_push.lua -t
  DEPENDS ${_engine_lua_pkgs})
# The generated code includes the engine's internal headers next to the .pkg.
target_include_directories(engine PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
