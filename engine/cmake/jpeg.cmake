# JPEG pictures are decoded with libjpeg-turbo (Debian's libjpeg62-turbo-dev).
# Linked by path rather than through the imported target, which is visible
# in this folder only (libhall.so re-links the engine's libraries elsewhere).
find_package(JPEG REQUIRED)
target_link_libraries(engine PUBLIC ${JPEG_LIBRARIES})
target_include_directories(engine PUBLIC ${JPEG_INCLUDE_DIRS})
