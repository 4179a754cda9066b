# GoogleTest and GoogleMock built from source with the project's own compiler,
# for builds where no GoogleTest package fits (the Windows cross-build). On
# Debian the `googletest` package puts the source in /usr/src/googletest.
# Its targets have the names find_package(GTest) gives: GTest::gtest,
# GTest::gtest_main, GTest::gmock and GTest::gmock_main.
set(KESTRANE_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest source tree, built for the tests when cross-compiling")

if(NOT EXISTS ${KESTRANE_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR
        "No GoogleTest source in ${KESTRANE_GOOGLETEST_SOURCE_DIR}: install the "
        "Debian package googletest, or set KESTRANE_GOOGLETEST_SOURCE_DIR")
endif()

# Static libraries inside the test programs, nothing installed with the
# project; the runtime as the project's (matters with MSVC only).
set(BUILD_SHARED_LIBS OFF)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)

# SYSTEM: the project's warnings are for the project's code.
add_subdirectory(${KESTRANE_GOOGLETEST_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
