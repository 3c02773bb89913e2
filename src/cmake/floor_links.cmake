# Every floor linked alone (cmake/FloorLinks.cmake): the build fails when a
# floor uses a symbol that only a floor above defines. Not in fuzzing builds,
# whose instrumented objects leave the coverage hooks to the fuzz programs.
if(NOT HALL_FUZZ)
  hall_check_floor_links(hall_ ${HALL_LINK_FLOORS})
endif()
