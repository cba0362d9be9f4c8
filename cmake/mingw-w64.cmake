# Cross-compiles the project for 64-bit Windows with Debian's mingw-w64 (the POSIX-threads
# flavour, whose libstdc++ has std::thread and std::mutex). Everything links statically, so a
# program runs under Wine or on Windows without the compiler's DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HALV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${HALV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${HALV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${HALV_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw sysroot only, never from the host; programs that
# run during the build (ninja, npm, wine) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${HALV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Release optimises as the Linux build does (-O2), without DWARF debug information: Windows'
# own debuggers do not read it, and it made HalvUpgr.exe 90 MB instead of 7 and the build a
# quarter slower.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build: -O2, no debug information")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags of a Release build: -O2, no debug information")
# A library found as a file (ODBC's libodbc32.a) makes CMake switch the linker to static and back
# to dynamic around it; ending dynamic, the compiler's own libstdc++ and winpthread that follow
# would be taken as DLLs. The Windows system libraries are import archives, which static takes too.
set(CMAKE_LINK_SEARCH_END_STATIC ON)

# CTest, the test discovery and try_run start the Windows programs through Wine, in a Wine prefix
# of the build's own.
find_program(HALV_WINE wine)
if(HALV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
