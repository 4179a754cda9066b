# What every target of the build shares about the system it is built for,
# in one place: kestrane4_platform. kestrane4_system links it PUBLIC, so
# that every layer above it and every program and test over them build with
# the same settings; a target that uses none of the layers (a test's helper
# program, the start-up comparison window) links it itself.
#
# Windows: the same view of the Win32 headers everywhere (the wide-character
# API, nothing of windows.h that the code does not use, no min and max
# macros), for Windows 7 and later.
#
# mingw-w64, Release: small rather than fast, since the window waits on the
# user and never the other way round and the files it works on are a few
# kilobytes; each function and datum in a section of its own, so that the
# link (--gc-sections) leaves out what is never called.
add_library(kestrane4_platform INTERFACE)
if(WIN32)
    target_compile_definitions(kestrane4_platform INTERFACE
        UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
        _WIN32_WINNT=0x0601 WINVER=0x0601)  # runs on Windows 7 and later
endif()
if(MINGW)
    set(_release $<CONFIG:Release,MinSizeRel>)
    target_compile_options(kestrane4_platform INTERFACE
        $<${_release}:-Os> $<${_release}:-ffunction-sections> $<${_release}:-fdata-sections>)
    target_link_options(kestrane4_platform INTERFACE -Wl,--gc-sections)
    unset(_release)
endif()
