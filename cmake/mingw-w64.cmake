# Cross-compiling the Windows executables (x86-64) on Debian with mingw-w64:
# `make windows` configures build-windows/ with this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KP_MINGW_PREFIX x86_64-w64-mingw32)

# The posix thread model: std::thread, std::mutex and friends.
set(CMAKE_C_COMPILER ${KP_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KP_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and tools run under Wine (see scripts/run-wine-tests.sh).
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
