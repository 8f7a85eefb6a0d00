# Hardening of the release build for ELF systems, as Debian builds its own packages: stack protector and
# stack-clash checks, fortified libc calls, a position-independent executable, and relocations made
# read-only and bound at start. Applies to every target defined after this file is included.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# The flags below are for ELF targets; a Windows or macOS build (say, a preset inheriting this one) goes without.
if(MSVC OR WIN32 OR APPLE)
    message(STATUS "KORBO_HARDENING covers ELF builds only: this ${CMAKE_SYSTEM_NAME} build is not hardened")
    return()
endif()

foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "KORBO_HAS${flag}" korbo_has_flag)
    check_cxx_compiler_flag(${flag} ${korbo_has_flag})
    if(${korbo_has_flag})
        add_compile_options(${flag})
    endif()
endforeach()
add_compile_options(-Wformat -Werror=format-security)

# glibc warns that fortification needs the optimiser, so an unoptimised build goes without it.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

# Qt built with reduced relocations accepts -fPIC only (not -fPIE); PIC objects link into a PIE as well.
add_compile_options(-fPIC)
check_linker_flag(CXX -pie KORBO_HAS_PIE)
if(NOT KORBO_HAS_PIE)
    message(FATAL_ERROR "the linker cannot make a position-independent executable (-pie)")
endif()
add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-pie>")
add_link_options(LINKER:-z,relro LINKER:-z,now)
