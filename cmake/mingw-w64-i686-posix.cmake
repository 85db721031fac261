# Toolchain for the 32-bit Windows build (x86, for the 32-bit Windows many older PCs still run):
# mingw-w64's i686 -posix compilers, otherwise as the 64-bit build; tests under Wine's 32-bit side.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PELKOR_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-posix.cmake)
