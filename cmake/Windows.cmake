# The Windows x64 cross build (toolchain file cmake/mingw-w64-x86_64.cmake):
# modules are DLLs carrying their property list as a resource, and the test
# programs run under Wine.
enable_language(RC)

# The property lists are written by loading the modules, which only a native
# build of the same sources can do.
set(VM_HOST_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/default" CACHE PATH
    "Native build of the same sources, which writes the modules' property lists")
if(NOT EXISTS "${VM_HOST_BUILD_DIR}/CMakeCache.txt")
    message(FATAL_ERROR "No native build in ${VM_HOST_BUILD_DIR}: configure one first "
                        "(cmake --preset default) or set VM_HOST_BUILD_DIR")
endif()
load_cache("${VM_HOST_BUILD_DIR}" READ_WITH_PREFIX native_ CMAKE_HOME_DIRECTORY)
file(REAL_PATH "${native_CMAKE_HOME_DIRECTORY}" native_source)
file(REAL_PATH "${PROJECT_SOURCE_DIR}" own_source)
if(NOT native_source STREQUAL own_source)
    message(FATAL_ERROR "${VM_HOST_BUILD_DIR} builds ${native_source}, not ${own_source}")
endif()

# Test programs (and GoogleTest's discovery after each link) run under Wine,
# quietly and in a prefix of the build's own.
if(VM_BUILD_TESTS)
    find_program(VM_WINE NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        ${CMAKE_COMMAND} -E env WINEPREFIX=${PROJECT_BINARY_DIR}/wine WINEDEBUG=-all ${VM_WINE})
endif()
