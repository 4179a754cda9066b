# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer when
# KESTRANE_SANITIZE is on. The first fault stops the program: nothing is
# reported and then carried on from.
option(KESTRANE_SANITIZE "Build with -fsanitize=address,undefined, halting on the first error" OFF)

if(KESTRANE_SANITIZE)
    if(MSVC)
        message(FATAL_ERROR "KESTRANE_SANITIZE needs gcc or clang")
    endif()
    set(_kestrane_sanitize_flags
        -fsanitize=address,undefined
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    add_compile_options(${_kestrane_sanitize_flags})
    add_link_options(${_kestrane_sanitize_flags})
    unset(_kestrane_sanitize_flags)
endif()
