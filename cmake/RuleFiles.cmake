# hall_include_rules(<folder> <name>...): includes <folder>/<name>.cmake for
# each name, in the order given, and stops the configure step when the folder
# holds a rule file that is not named, so that a new rule file is never left
# out unnoticed (the list is the one place that says what a folder's build
# does). A macro, not a function: the rule files set variables for the
# CMakeLists.txt that includes them.
macro(hall_include_rules _rules_dir)
  set(_rules_names ${ARGN})
  foreach(_rules_name ${_rules_names})
    include(${_rules_dir}/${_rules_name}.cmake)
  endforeach()
  file(GLOB _rules_present RELATIVE ${_rules_dir} ${_rules_dir}/*.cmake)
  foreach(_rules_file ${_rules_present})
    string(REGEX REPLACE "\\.cmake$" "" _rules_file "${_rules_file}")
    if(NOT _rules_file IN_LIST _rules_names)
      file(RELATIVE_PATH _rules_where ${PROJECT_SOURCE_DIR} ${_rules_dir})
      file(RELATIVE_PATH _rules_caller ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_FILE})
      message(FATAL_ERROR "${_rules_where}/${_rules_file}.cmake is not included: "
              "name it in the hall_include_rules() call of ${_rules_caller}")
    endif()
  endforeach()
endmacro()
