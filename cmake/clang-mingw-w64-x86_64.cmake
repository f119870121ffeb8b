# Cross-build for 64-bit Windows with Debian's clang (clang-19, lld-19) against the
# runtime of Debian's mingw-w64 compilers (g++-mingw-w64-x86-64-posix: the C
# runtime, winpthreads and GCC's libstdc++):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/clang-mingw-w64-x86_64.cmake
# Clang reaches a thread's own records through Windows' native thread-local
# storage (three loads: the program's TLS index, the thread's TLS array and
# its entry), where mingw-w64's GCC calls __emutls_get_address for every
# access, and the search reads its position that way in every node. From
# clang 16 on the address is computed once in a routine and kept; clang 14
# computes it again in nearly every branch of a move generator. Linked
# statically, as the GCC build is.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARNSEL_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES clang++-19 clang++ REQUIRED)
find_program(CMAKE_C_COMPILER NAMES clang-19 clang)
set(CMAKE_CXX_COMPILER_TARGET ${TARNSEL_MINGW_PREFIX})
set(CMAKE_C_COMPILER_TARGET ${TARNSEL_MINGW_PREFIX})
find_program(CMAKE_RC_COMPILER NAMES ${TARNSEL_MINGW_PREFIX}-windres)
# mingw-w64's own archiver (binutils-mingw-w64-x86-64, beside its compiler):
# Debian's clang-19 brings no llvm-ar of its version.
find_program(CMAKE_AR NAMES ${TARNSEL_MINGW_PREFIX}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES ${TARNSEL_MINGW_PREFIX}-ranlib REQUIRED)
set(CMAKE_SYSROOT /usr/${TARNSEL_MINGW_PREFIX})

# Clang does not find the headers and libraries of Debian's mingw-w64 GCC
# (its folder is named "12-posix", not by a version alone): ask that compiler
# where its libgcc lies, and take libstdc++'s headers from beside it.
find_program(TARNSEL_MINGW_GXX NAMES ${TARNSEL_MINGW_PREFIX}-g++-posix ${TARNSEL_MINGW_PREFIX}-g++ REQUIRED)
execute_process(COMMAND ${TARNSEL_MINGW_GXX} -print-libgcc-file-name
                OUTPUT_VARIABLE TARNSEL_MINGW_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(TARNSEL_MINGW_GCC_DIR "${TARNSEL_MINGW_LIBGCC}" DIRECTORY)
if(NOT EXISTS ${TARNSEL_MINGW_GCC_DIR}/include/c++)
  message(FATAL_ERROR "no libstdc++ headers beside ${TARNSEL_MINGW_LIBGCC} (Debian: g++-mingw-w64-x86-64-posix)")
endif()
set(TARNSEL_LIBSTDCXX ${TARNSEL_MINGW_GCC_DIR}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${TARNSEL_LIBSTDCXX} ${TARNSEL_LIBSTDCXX}/${TARNSEL_MINGW_PREFIX} ${TARNSEL_LIBSTDCXX}/backward)

# lld, which takes the archives in any order: GCC's libgcc_eh (whose emulated
# thread-locals serve libstdc++'s own) needs winpthreads, which clang's driver
# does not link by itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -static -L${TARNSEL_MINGW_GCC_DIR}")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread" CACHE STRING "" FORCE)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNSEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run the Linux build; the Windows build makes the programs only.
set(TARNSEL_TESTS OFF CACHE BOOL "" FORCE)
