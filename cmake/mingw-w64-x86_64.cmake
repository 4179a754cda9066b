# Cross-builds the Windows program (x86-64) on Debian with mingw-w64, posix
# thread model. Runs what it builds through Wine when tests ask for it.
#
#   cmake -S . -B build/windows -G Ninja \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTRANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTRANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTRANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTRANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KESTRANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtimes linked in and the other settings of the programs are
# kestrane4_platform's (cmake/Platform.cmake).
#
# The same source gives the same program to the byte, wherever and whenever
# it is built: no link time in the PE header, and the folders of the source
# and of the build written as "." and "build" wherever the compiler would
# name them. (This file is read more than once: set, never append.)
get_filename_component(_kestrane_source_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")
set(CMAKE_CXX_FLAGS_INIT
    "\"-ffile-prefix-map=${_kestrane_source_dir}=.\" \"-ffile-prefix-map=${CMAKE_BINARY_DIR}=build\"")

# ctest starts test programs through Wine, each run in a prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${_kestrane_source_dir}/tests/wine-run.sh)
