# Lua bindings generated with tolua++ at build time.
#
# engine_add_lua_binding(<target> <name> <pkg file> [DEPENDS <headers>...])
#   Runs tolua++ on the .pkg file and adds the generated source to <target>.
#   The binding's opener is `int tolua_<name>_open(lua_State*)` (C++
#   linkage); the generated files land in the build folder under
#   generated/lua_bindings/. tolua++'s output is not held to the project's
#   warning flags: warnings are switched off for generated sources only.
function(engine_add_lua_binding target name pkg)
  cmake_parse_arguments(BINDING "" "" "DEPENDS" ${ARGN})
  get_filename_component(pkg "${pkg}" ABSOLUTE)
  get_filename_component(pkg_dir "${pkg}" DIRECTORY)
  set(out_dir "${CMAKE_BINARY_DIR}/generated/lua_bindings")
  set(out_cpp "${out_dir}/lua_${name}.cpp")
  set(out_h "${out_dir}/lua_${name}.h")
  add_custom_command(
    OUTPUT "${out_cpp}" "${out_h}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND ${TOLUAPP_EXECUTABLE} -n ${name} -o "${out_cpp}" -H "${out_h}" "${pkg}"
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
