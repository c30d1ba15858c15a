# Cross-building for 64-bit Windows on Debian with mingw-w64. The "-posix" compilers are the ones
# with std::thread (the "-win32" threading model has none). Programs are linked statically, so no
# libstdc++, libgcc or libwinpthread DLL has to be shipped, and run under Wine where the build runs
# them (tests, gtest discovery).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CORVALITH_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CORVALITH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVALITH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVALITH_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw-w64 sysroot and the dependency prefix only, never from
# the Debian system's own folders; programs (protoc, python3) come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${CORVALITH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(CORVALITH_WINE NAMES wine wine64)
if(CORVALITH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CORVALITH_WINE})
endif()
