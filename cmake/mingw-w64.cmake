# The cross build for Windows with Debian's MinGW-w64, shared by the 64-bit and 32-bit toolchain files,
# which set KORBO_MINGW_TRIPLET and CMAKE_SYSTEM_PROCESSOR before including it.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model gives GoogleTest the std::mutex it needs; the win32 model of GCC 12 lacks it.
find_program(KORBO_MINGW_CXX NAMES ${KORBO_MINGW_TRIPLET}-g++-posix ${KORBO_MINGW_TRIPLET}-g++ REQUIRED)
find_program(KORBO_MINGW_CC NAMES ${KORBO_MINGW_TRIPLET}-gcc-posix ${KORBO_MINGW_TRIPLET}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${KORBO_MINGW_CXX})
set(CMAKE_C_COMPILER ${KORBO_MINGW_CC})
set(CMAKE_RC_COMPILER ${KORBO_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KORBO_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime, so that the programs run under Wine or on a bare Windows without extra DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
