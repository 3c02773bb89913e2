# The runner's packaged files, as an application package carries them: the
# build parameters (assets/resources/config.xml) and a shipped copy of the
# common resource package 7000, the same files and version the bundled web
# server serves for it, with an installable manifest ("list.xml": every file
# under its folder, "name" the archive name the server uses, "src_md5" the
# file's MD5). A first launch then installs package 7000 from the copy and
# its update finds every file in place, as on a phone whose package came
# with the application; the update road itself stays what the other
# packages (and a newer served 7000) take.
#
#   cmake -DRESOURCES=<assets/resources> -DPACKAGE=<devserver/data/packages/7000>
#         -DOUT=<folder> -P stage_resources.cmake
#
# The package folder holds VERSION (its version), optionally SOURCE (a
# folder, relative to it, whose files are served too and win over the
# package folder's own), and its files.

foreach(var RESOURCES PACKAGE OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "stage_resources.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${PACKAGE}/VERSION" version)
string(STRIP "${version}" version)
if(NOT version MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "${PACKAGE}/VERSION is not a positive number: ${version}")
endif()

# Relative name -> source file; the SOURCE folder's files win.
set(names)
file(GLOB_RECURSE own RELATIVE "${PACKAGE}" "${PACKAGE}/*")
foreach(name ${own})
  if(name STREQUAL "VERSION" OR name STREQUAL "SOURCE")
    continue()
  endif()
  list(APPEND names "${name}")
  set("from_${name}" "${PACKAGE}/${name}")
endforeach()
if(EXISTS "${PACKAGE}/SOURCE")
  file(READ "${PACKAGE}/SOURCE" source)
  string(STRIP "${source}" source)
  get_filename_component(source "${PACKAGE}/${source}" ABSOLUTE)
  if(NOT IS_DIRECTORY "${source}")
    message(FATAL_ERROR "${PACKAGE}/SOURCE names no folder: ${source}")
  endif()
  file(GLOB_RECURSE shared RELATIVE "${source}" "${source}/*")
  foreach(name ${shared})
    list(APPEND names "${name}")
    set("from_${name}" "${source}/${name}")
  endforeach()
endif()
list(REMOVE_DUPLICATES names)
list(SORT names)
foreach(name ${names})
  if(name MATCHES "[<>&\"]")
    message(FATAL_ERROR "a file name the manifest cannot carry as it is: ${name}")
  endif()
endforeach()

set(staging "${OUT}.staging")
file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}/7000")
configure_file("${RESOURCES}/config.xml" "${staging}/config.xml" COPYONLY)

# The manifest: files in the order of their sorted names, a "dir" element
# opened and closed as the names' folders change.
set(xml "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list version=\"${version}\">\n")
set(open_dirs)
foreach(name ${names})
  set(from "${from_${name}}")
  configure_file("${from}" "${staging}/7000/${name}" COPYONLY)
  file(MD5 "${from}" digest)
  file(SIZE "${from}" size)
  get_filename_component(folder "${name}" DIRECTORY)
  get_filename_component(file_name "${name}" NAME)
  if(folder STREQUAL "")
    set(dirs)
  else()
    string(REPLACE "/" ";" dirs "${folder}")
  endif()
  # Close the open folders that this name does not share, open its own.
  list(LENGTH open_dirs open_count)
  list(LENGTH dirs dir_count)
  set(common 0)
  while(common LESS open_count AND common LESS dir_count)
    list(GET open_dirs ${common} a)
    list(GET dirs ${common} b)
    if(NOT a STREQUAL b)
      break()
    endif()
    math(EXPR common "${common} + 1")
  endwhile()
  while(open_count GREATER common)
    math(EXPR open_count "${open_count} - 1")
    string(REPEAT "  " ${open_count} indent)
    string(APPEND xml "  ${indent}</dir>\n")
    list(REMOVE_AT open_dirs ${open_count})
  endwhile()
  while(open_count LESS dir_count)
    list(GET dirs ${open_count} d)
    string(REPEAT "  " ${open_count} indent)
    string(APPEND xml "  ${indent}<dir name=\"${d}\">\n")
    list(APPEND open_dirs "${d}")
    math(EXPR open_count "${open_count} + 1")
  endwhile()
  string(REPEAT "  " ${open_count} indent)
  string(APPEND xml "  ${indent}<file name=\"${file_name}.zip\" src_md5=\"${digest}\" size=\"${size}\"/>\n")
endforeach()
list(LENGTH open_dirs open_count)
while(open_count GREATER 0)
  math(EXPR open_count "${open_count} - 1")
  string(REPEAT "  " ${open_count} indent)
  string(APPEND xml "  ${indent}</dir>\n")
endwhile()
string(APPEND xml "</list>\n")
file(WRITE "${staging}/7000/list.xml" "${xml}")

file(REMOVE_RECURSE "${OUT}")
file(RENAME "${staging}" "${OUT}")
