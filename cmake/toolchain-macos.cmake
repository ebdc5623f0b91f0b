# Cross build of one macOS slice from Linux: Zig compiles (macOS headers, its own libc++), Debian's
# clang driver with lld 16's ld64.lld links (cmake/macos/zig-cc.sh). scripts/build-macos.sh configures
# one tree per architecture and joins the two plugins into the universal bundle.
#   -DVEXLO_MACOS_ARCH=arm64|x86_64   the slice
#   -DVEXLO_ZIG=/path/to/zig           the pinned zig binary (cmake/macos/zig.pin)
#   -DVEXLO_ZIG_CACHE=/path            Zig's cache, where the runtime archives are kept between trees
# The minimum macOS is CMAKE_OSX_DEPLOYMENT_TARGET from the top-level CMakeLists.txt.
set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_SYSTEM_VERSION 20.0)

# try_compile projects read this file again and need the same answers.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEXLO_MACOS_ARCH VEXLO_ZIG VEXLO_ZIG_CACHE
    CMAKE_OSX_DEPLOYMENT_TARGET)
foreach(required VEXLO_MACOS_ARCH VEXLO_ZIG VEXLO_ZIG_CACHE CMAKE_OSX_DEPLOYMENT_TARGET)
    if(NOT ${required})
        message(FATAL_ERROR "toolchain-macos: set ${required} (scripts/build-macos.sh does)")
    endif()
endforeach()
if(VEXLO_MACOS_ARCH STREQUAL "arm64")
    set(CMAKE_SYSTEM_PROCESSOR arm64)
elseif(VEXLO_MACOS_ARCH STREQUAL "x86_64")
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
else()
    message(FATAL_ERROR "toolchain-macos: VEXLO_MACOS_ARCH is '${VEXLO_MACOS_ARCH}', not arm64 or x86_64")
endif()
set(CMAKE_OSX_ARCHITECTURES "${VEXLO_MACOS_ARCH}")
set(CMAKE_OSX_SYSROOT "")

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/macos/zig.pin" pinnedSha REGEX "^sha256=")
string(REPLACE "sha256=" "" pinnedSha "${pinnedSha}")
if(NOT EXISTS "${VEXLO_ZIG}")
    message(FATAL_ERROR "toolchain-macos: no zig at ${VEXLO_ZIG}: run scripts/install-deps.sh mac")
endif()
file(SHA256 "${VEXLO_ZIG}" zigSha)
if(NOT zigSha STREQUAL pinnedSha)
    message(FATAL_ERROR "toolchain-macos: ${VEXLO_ZIG} has SHA-256 ${zigSha}, not the pinned ${pinnedSha} "
        "(cmake/macos/zig.pin): reinstall it with scripts/install-deps.sh mac")
endif()

set(wrapper "${CMAKE_CURRENT_LIST_DIR}/macos/zig-cc.sh")
set(slice "${VEXLO_ZIG};${VEXLO_ZIG_CACHE};${VEXLO_MACOS_ARCH};${CMAKE_OSX_DEPLOYMENT_TARGET}")
set(CMAKE_C_COMPILER "${wrapper};${slice};cc")
set(CMAKE_CXX_COMPILER "${wrapper};${slice};c++")
# Deterministic archives; lld reads the GNU format as well as Apple's.
find_program(CMAKE_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)

# The configure checks compile only: linking a test program would need a macOS to run it anyway.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
