# glad is generated into the build tree at build time by Debian's `glad` tool (python3-glad):
# OpenGL 4.1 core, no extensions, loaded through a resolver. Nothing generated is committed.
find_program(GLAD_EXECUTABLE glad REQUIRED)

set(GLAD_OUT "${CMAKE_BINARY_DIR}/generated/glad")
add_custom_command(
    OUTPUT "${GLAD_OUT}/src/gl.c" "${GLAD_OUT}/include/glad/gl.h" "${GLAD_OUT}/include/KHR/khrplatform.h"
    COMMAND "${GLAD_EXECUTABLE}" --api gl:core=4.1 --extensions "" --reproducible --quiet
            --out-path "${GLAD_OUT}" c
    COMMENT "Generating the OpenGL 4.1 core loader with glad"
    VERBATIM)

add_library(glad STATIC "${GLAD_OUT}/src/gl.c")
target_include_directories(glad SYSTEM PUBLIC "${GLAD_OUT}/include")
target_link_libraries(glad PUBLIC ${CMAKE_DL_LIBS})
