# The launch assets (assets/launch/files/, drawn by
# assets/launch/make_launch_assets.py) compiled into the hall as byte arrays:
# the launch layer writes each into the common resource package when it is
# missing there; they belong to the web floor with it. The order of the list
# is the order they are written in.
set(HALL_LAUNCH_ASSET_NAMES
  scene_update/back.png
  scene_update/logo.png
  scene_update/ani_logo.json
  scene_update/ani_logo.plist
  scene_update/ani_logo.png
  scene_update/hint.png
  scene_update/progress1.png
  scene_update/progress2.png
  scene_update/sound.mp3
  common/messagebox/back.png
  common/messagebox/logo.png
  common/messagebox/btn_ok.png
  common/messagebox/btn_cancel.png
  common/messagebox/ok.png
  common/messagebox/cancel.png
  common/messagebox/ok.fnt
  common/messagebox/cancel.fnt
  common/messagebox/title.png)
set(_launch_folder ${PROJECT_SOURCE_DIR}/assets/launch/files)
set(_launch_files)
foreach(name ${HALL_LAUNCH_ASSET_NAMES})
  list(APPEND _launch_files ${_launch_folder}/${name})
endforeach()
set(_launch_source ${CMAKE_CURRENT_BINARY_DIR}/generated/launch_assets_data.cpp)
string(REPLACE ";" "|" _launch_names "${HALL_LAUNCH_ASSET_NAMES}")
add_custom_command(OUTPUT ${_launch_source}
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${_launch_folder} "-DNAMES=${_launch_names}" -DOUTPUT=${_launch_source}
          -P ${PROJECT_SOURCE_DIR}/assets/launch/embed_launch_assets.cmake
  DEPENDS ${_launch_files} ${PROJECT_SOURCE_DIR}/assets/launch/embed_launch_assets.cmake
  COMMENT "Compiling the launch assets in"
  VERBATIM)
target_sources(hall_web PRIVATE ${_launch_source})
