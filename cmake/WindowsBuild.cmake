# The Windows build beside the Linux one, and its tests under Wine.
#
# When mingw-w64 and Wine are installed, the Linux build cross-builds the
# same sources into <build>/windows (tarnsel.exe, the tools, and the pipe
# launcher that the tests put between Wine's Linux pipes and tarnsel.exe),
# assembles <build>/Tarnsel-windows for Windows users, and CTest runs the
# Windows tests in a Wine prefix of the build's own.
if(WIN32)
  add_executable(pipe_launcher ${CMAKE_SOURCE_DIR}/tools/windows/pipe_launcher.cpp)
  return()
endif()

option(TARNSEL_WINDOWS_TESTS "Cross-build tarnsel.exe with mingw-w64 and test it under Wine" ON)
if(NOT TARNSEL_WINDOWS_TESTS OR NOT TARNSEL_TESTS)
  return()
endif()

find_program(TARNSEL_MINGW_CXX NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++)
find_program(TARNSEL_WINE NAMES wine)
find_program(TARNSEL_WINEBOOT NAMES wineboot)
find_program(TARNSEL_WINESERVER NAMES wineserver PATHS /usr/lib/wine)
find_program(TARNSEL_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump)
if(NOT TARNSEL_MINGW_CXX OR NOT TARNSEL_MINGW_OBJDUMP OR NOT TARNSEL_WINE OR NOT TARNSEL_WINEBOOT OR NOT TARNSEL_WINESERVER)
  if(TARNSEL_ALL_TESTS)
    message(FATAL_ERROR "mingw-w64 or Wine not found (Debian: g++-mingw-w64-x86-64-posix wine wine64): "
                        "no Windows build to test (TARNSEL_ALL_TESTS is on)")
  endif()
  message(STATUS "Windows build and its tests under Wine: off (Debian: g++-mingw-w64-x86-64 wine wine64)")
  return()
endif()

# The compiler of the Windows build: clang (against mingw-w64's runtime and
# libstdc++) by default, since its code reaches the search's per-thread
# records through Windows' own thread-local storage, where mingw-w64's GCC
# emulates it with a call on every access and searches about half as fast.
# GCC stays available; without clang and lld the build falls back to it.
find_program(TARNSEL_CLANG_CXX NAMES clang++-19 clang++)
find_program(TARNSEL_LLD NAMES ld.lld-19 ld.lld)
if(TARNSEL_CLANG_CXX AND TARNSEL_LLD)
  set(default_compiler clang)
else()
  set(default_compiler gcc)
  if(TARNSEL_ALL_TESTS AND NOT DEFINED CACHE{TARNSEL_WINDOWS_COMPILER})
    message(FATAL_ERROR "clang++ or ld.lld not found (Debian: clang-19 lld-19): the Windows build "
                        "would be GCC's, at half the speed (TARNSEL_ALL_TESTS is on)")
  endif()
endif()
set(TARNSEL_WINDOWS_COMPILER ${default_compiler} CACHE STRING "Compiler of the Windows build: clang or gcc")
set_property(CACHE TARNSEL_WINDOWS_COMPILER PROPERTY STRINGS clang gcc)
if(TARNSEL_WINDOWS_COMPILER STREQUAL "clang")
  if(NOT TARNSEL_CLANG_CXX OR NOT TARNSEL_LLD)
    message(FATAL_ERROR "TARNSEL_WINDOWS_COMPILER=clang: clang++ or ld.lld not found (Debian: clang-19 lld-19)")
  endif()
  set(TARNSEL_WINDOWS_TOOLCHAIN ${CMAKE_SOURCE_DIR}/cmake/clang-mingw-w64-x86_64.cmake)
  set(TARNSEL_WINDOWS_COMPILER_ARGS -DCMAKE_CXX_COMPILER=${TARNSEL_CLANG_CXX})
  set(windows_compiler ${TARNSEL_CLANG_CXX})
elseif(TARNSEL_WINDOWS_COMPILER STREQUAL "gcc")
  set(TARNSEL_WINDOWS_TOOLCHAIN ${CMAKE_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
  set(windows_compiler ${TARNSEL_MINGW_CXX})
else()
  message(FATAL_ERROR "TARNSEL_WINDOWS_COMPILER is clang or gcc, not ${TARNSEL_WINDOWS_COMPILER}")
endif()
message(STATUS "Windows build: ${windows_compiler}")

include(ExternalProject)
set(TARNSEL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
# A build folder configured for the other compiler keeps that compiler in its
# cache: start it afresh, with its steps' stamps.
set(compiler_stamp ${CMAKE_BINARY_DIR}/windows-compiler.txt)
if(EXISTS ${compiler_stamp})
  file(READ ${compiler_stamp} previous_compiler)
else()
  set(previous_compiler ${TARNSEL_MINGW_CXX})
endif()
if(NOT previous_compiler STREQUAL windows_compiler)
  file(REMOVE_RECURSE ${TARNSEL_WINDOWS_DIR} ${CMAKE_BINARY_DIR}/windows_build-prefix)
  file(WRITE ${compiler_stamp} ${windows_compiler})
endif()
ExternalProject_Add(windows_build
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${TARNSEL_WINDOWS_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${TARNSEL_WINDOWS_TOOLCHAIN} ${TARNSEL_WINDOWS_COMPILER_ARGS}
             -DCMAKE_BUILD_TYPE=Release
  BUILD_ALWAYS TRUE
  INSTALL_COMMAND "")

# A folder to copy to a Windows machine as it is (say to C:\Tarnsel): the
# engine and its tools, the shipped books, and settings whose TbPath names the
# egtb folder beside them, for plain tables (tb_generate.exe --plain --out egtb).
set(TARNSEL_WINDOWS_FOLDER ${CMAKE_BINARY_DIR}/Tarnsel-windows)
set(TARNSEL_TABLE_FOLDER egtb)
configure_file(${CMAKE_SOURCE_DIR}/dist/Tarnsel.ini.in ${TARNSEL_WINDOWS_FOLDER}/Tarnsel.ini @ONLY)
add_custom_target(windows_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARNSEL_WINDOWS_FOLDER}/egtb
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${TARNSEL_WINDOWS_DIR}/tarnsel.exe ${TARNSEL_WINDOWS_DIR}/book_builder.exe ${TARNSEL_WINDOWS_DIR}/tb_generate.exe
          ${TARNSEL_RUN_DIR}/Tarnsel.book ${TARNSEL_RUN_DIR}/TSstyle.book ${TARNSEL_WINDOWS_FOLDER})
add_dependencies(windows_folder windows_build books)

set(TARNSEL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
add_executable(test_windows_engine ${CMAKE_SOURCE_DIR}/tests/windows/test_windows_engine.cpp)
target_link_libraries(test_windows_engine PRIVATE test_support GTest::gtest_main)
target_compile_definitions(test_windows_engine PRIVATE
  TARNSEL_WINDOWS_DIR="${TARNSEL_WINDOWS_DIR}"
  TARNSEL_WINDOWS_FOLDER="${TARNSEL_WINDOWS_FOLDER}"
  TARNSEL_MINGW_OBJDUMP="${TARNSEL_MINGW_OBJDUMP}"
  TARNSEL_WINDOWS_LAUNCHER="${TARNSEL_WINDOWS_DIR}/pipe_launcher.exe"
  TARNSEL_WINE="${TARNSEL_WINE}"
  TARNSEL_WINE_PREFIX="${TARNSEL_WINE_PREFIX}")
add_dependencies(test_windows_engine tarnsel tb_generate search_signature books windows_build windows_folder)
tarnsel_discover_tests(test_windows_engine
  PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED wine_prefix)

# A fresh prefix costs a few seconds once; a wine server kept running between
# the tests (until a minute after the last Windows program, or the cleanup
# below) makes each start of a Windows program cost milliseconds, not half a
# second. The server and Wine's own services (started here by booting the
# prefix once more) must not hold a test's output open, or CTest waits for
# them to end.
add_test(NAME WindowsEngine.WinePrefix
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TARNSEL_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
          sh -c "'${TARNSEL_WINEBOOT}' -i && '${TARNSEL_WINESERVER}' -k && exec </dev/null >/dev/null 2>&1 &&
                 '${TARNSEL_WINESERVER}' -p60 && '${TARNSEL_WINEBOOT}'")
set_tests_properties(WindowsEngine.WinePrefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)
add_test(NAME WindowsEngine.WineServerStop
  COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${TARNSEL_WINE_PREFIX} sh -c "'${TARNSEL_WINESERVER}' -k || true")
set_tests_properties(WindowsEngine.WineServerStop PROPERTIES FIXTURES_CLEANUP wine_prefix)
