# The packet cipher's fixed values come from src/net/packet_cipher_values.h.
# A build for other servers points HALL_CIPHER_VALUES at a header that defines
# the same names; the client and the devserver peers then both use it.
set(HALL_CIPHER_VALUES "" CACHE FILEPATH
  "Header with the packet cipher's fixed values (empty: the built-in ones)")
if(HALL_CIPHER_VALUES)
  if(NOT EXISTS "${HALL_CIPHER_VALUES}")
    message(FATAL_ERROR "HALL_CIPHER_VALUES: ${HALL_CIPHER_VALUES} does not exist")
  endif()
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/net/packet_cipher.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS HALL_CIPHER_VALUES_HEADER="${HALL_CIPHER_VALUES}")
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/net/packet_cipher.cpp APPEND PROPERTY
    OBJECT_DEPENDS "${HALL_CIPHER_VALUES}")
endif()

# The cipher's passes are written for the vectorizer, which -O2 runs only in
# its cheapest form.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/net/packet_cipher.cpp APPEND PROPERTY COMPILE_OPTIONS -O3)
endif()
