# GoogleTest for the tests. The Windows build has no GoogleTest package to link: it compiles the
# source that Debian's googletest package carries, with the Windows compiler; its targets have
# the names (GTest::gtest, ...) that the package's CMake config gives the Linux build.
if(WIN32)
  set(HALV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source (Debian package googletest)")
  if(NOT EXISTS "${HALV_GOOGLETEST_SOURCE}/CMakeLists.txt")
    message(FATAL_ERROR "No GoogleTest source in '${HALV_GOOGLETEST_SOURCE}': install the package googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its headers are system headers to the tests, as the package's are on Linux, so the project's
  # strict warnings do not judge them.
  add_subdirectory(${HALV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
