# Cross-build for 64-bit Windows with Debian's mingw-w64 compilers
# (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The programs are linked statically, so no DLL of the compiler's runtime has
# to travel beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNSEL_MINGW_PREFIX x86_64-w64-mingw32)
# The posix flavour of the compiler, when installed, carries std::thread for
# the tools; the engine itself needs neither.
find_program(CMAKE_CXX_COMPILER NAMES ${TARNSEL_MINGW_PREFIX}-g++-posix ${TARNSEL_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES ${TARNSEL_MINGW_PREFIX}-gcc-posix ${TARNSEL_MINGW_PREFIX}-gcc)
find_program(CMAKE_RC_COMPILER NAMES ${TARNSEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNSEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Tests run the Linux build; the Windows build makes the programs only.
set(TARNSEL_TESTS OFF CACHE BOOL "" FORCE)
