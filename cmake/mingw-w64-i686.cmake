# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for Windows with Debian's mingw-w64 (posix threads, for
# std::thread), running the programs under Wine. The programs are 32-bit
# (i686): the simulator and its interface module are 32-bit programs, so
# every Windows and every Wine prefix that runs it runs these too, a 32-bit
# Windows and a 32-bit prefix (WINEARCH=win32) included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Doubles computed in SSE2 registers, rounded to 64 bits at every step as
# on every other build (the x87 unit's longer intermediates change results
# in the last place). SSE2 is in every x86 processor since 2004 and Windows
# 8 and later require it; a Windows 7 on an older one is not supported.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
# The runtime goes into each program, so Wine needs no DLLs beside it; the
# whole 4 GiB of address space on 64-bit Windows, 2 GiB on 32-bit.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--large-address-aware")
# Wine's 32-bit loader runs them in a 64-bit prefix (WoW64) and in a 32-bit one.
find_program(QMR_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QMR_WINE NAMES wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QMR_WINE})
