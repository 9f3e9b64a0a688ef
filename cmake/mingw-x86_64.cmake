# Cross build of the same sources for 64-bit Windows. Only for the tests, on hosts that cannot
# run 32-bit code; nothing built with it ships.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
