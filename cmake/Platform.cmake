# What every target of the build shares about the system it is built for,
# in one place: kestrane4_platform. kestrane4_system links it PUBLIC, so
# that every layer above it and every program and test over them build with
# the same settings; a target that uses none of the layers (a test's helper
# program, the start-up comparison window) links it itself. Code from
# elsewhere (GoogleTest built from source) links none of it.
#
# Every compiler: the warnings, all of them on.
#
# Windows: the same view of the Win32 headers everywhere (the wide-character
# API, nothing of windows.h that the code does not use, no min and max
# macros), for Windows 7 and later.
#
# mingw-w64: every program carries its C and C++ runtime and winpthread
# inside, so it starts on any Windows (and under Wine) without DLLs of its
# own next to it. Release: small rather than fast, since the window waits on
# the user and never the other way round and the files it works on are a few
# kilobytes; each function and datum in a section of its own, so that the
# link (--gc-sections) leaves out what is never called.
#
# KESTRANE_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer. The
# first fault stops the program: nothing is reported and then carried on
# from.
option(KESTRANE_SANITIZE "Build with -fsanitize=address,undefined, halting on the first error" OFF)

add_library(kestrane4_platform INTERFACE)
if(MSVC)
    target_compile_options(kestrane4_platform INTERFACE /W4 /permissive-)
else()
    target_compile_options(kestrane4_platform INTERFACE -Wall -Wextra -Wpedantic)
endif()
if(WIN32)
    target_compile_definitions(kestrane4_platform INTERFACE
        UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
        _WIN32_WINNT=0x0601 WINVER=0x0601)  # runs on Windows 7 and later
endif()
if(MINGW)
    set(_release $<CONFIG:Release,MinSizeRel>)
    target_compile_options(kestrane4_platform INTERFACE
        $<${_release}:-Os> $<${_release}:-ffunction-sections> $<${_release}:-fdata-sections>)
    target_link_options(kestrane4_platform INTERFACE -static -Wl,--gc-sections)
    unset(_release)
endif()
if(KESTRANE_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "KESTRANE_SANITIZE needs gcc or clang")
    endif()
    set(_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    target_compile_options(kestrane4_platform INTERFACE ${_sanitize_flags})
    target_link_options(kestrane4_platform INTERFACE ${_sanitize_flags})
    unset(_sanitize_flags)
endif()

# A program that starts at wmain or wWinMain, its command line in UTF-16,
# links this instead (the Windows program, the test's window reader, the
# start-up comparison window).
add_library(kestrane4_wide_main INTERFACE)
target_link_libraries(kestrane4_wide_main INTERFACE kestrane4_platform)
if(MINGW)
    target_link_options(kestrane4_wide_main INTERFACE -municode)
endif()
