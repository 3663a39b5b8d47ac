# Cross-compiles navdump.exe and the test program for 64-bit Windows on Linux
# with the MinGW-w64 compilers of Debian's g++-mingw-w64-x86-64 package:
#   cmake -S . -B build-win --toolchain cmake/mingw-w64.toolchain.cmake
# The programs are linked statically, so they run on a plain Windows without
# any DLL beside them. When Wine is installed the tests run under it (ctest).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(NAVDUMP_MINGW_PREFIX x86_64-w64-mingw32)
# The posix thread model carries the whole C++ thread library; -static links
# its winpthread part into the .exe as well.
find_program(CMAKE_C_COMPILER NAMES ${NAVDUMP_MINGW_PREFIX}-gcc-posix ${NAVDUMP_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${NAVDUMP_MINGW_PREFIX}-g++-posix ${NAVDUMP_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${NAVDUMP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${NAVDUMP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# ctest and gtest_discover_tests start the .exe files through Wine when it is
# installed (Debian: wine64 puts its loader in /usr/lib/wine).
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(NAVDUMP_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(NAVDUMP_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${NAVDUMP_WINE})
  endif()
endif()
