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

# CTest and try_run start the Windows programs through Wine.
find_program(HALV_WINE wine)
if(HALV_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${HALV_WINE})
endif()
