# Cross build for 32-bit Windows with Debian's MinGW-w64 (package g++-mingw-w64-i686-posix). Its programs run
# under 32-bit Wine in an emulated i386 root (scripts/i386): the machine's 64-bit Wine cannot start them.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(KORBO_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
