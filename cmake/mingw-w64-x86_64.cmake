# Cross build for 64-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-x86-64-posix).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORBO_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Lets CTest run the test programs through Wine when it is installed.
find_program(KORBO_WINE NAMES wine)
if(KORBO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${KORBO_WINE})
endif()
