# Toolchain for the Windows build: mingw-w64 with its -posix compilers, tests under Wine; 64-bit
# x86 unless a toolchain file that includes this one has named another target
# (mingw-w64-i686-posix.cmake: 32-bit x86). The -posix variants carry std::thread (the plain
# names are the -win32 ones, which do not).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT DEFINED PELKOR_MINGW_TRIPLE)
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
    set(PELKOR_MINGW_TRIPLE x86_64-w64-mingw32)
endif()
set(CMAKE_C_COMPILER ${PELKOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELKOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PELKOR_MINGW_TRIPLE}-windres)

# The build directory the Wine prefix of the tests lives in. Fixed at the first configure and
# handed to try_compile's projects, which read this file from a scratch directory.
if(NOT DEFINED PELKOR_WINDOWS_BUILD_DIR)
    set(PELKOR_WINDOWS_BUILD_DIR "${CMAKE_BINARY_DIR}" CACHE PATH
        "Build directory holding the Wine prefix the tests run in")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELKOR_WINDOWS_BUILD_DIR)

# Libraries and headers only from the mingw-w64 sysroot, never the host's (GoogleTest is built
# from its sources inside the build, tests/support); programs (windres, ...) from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PELKOR_MINGW_TRIPLE})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, libstdc++, libgcc and winpthread included: the executables need only
# the DLLs Windows itself ships.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# Windows programs the tests run (ctest, and gtest_discover_tests, which lists a test
# executable's cases when ctest starts) run under Wine, with the build directory's own prefix
# and server. Building runs no Windows program: the build needs no Wine.
get_filename_component(PELKOR_WINE_SESSION "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-session.sh"
    ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${PELKOR_WINE_SESSION};exec;${PELKOR_WINDOWS_BUILD_DIR}")
