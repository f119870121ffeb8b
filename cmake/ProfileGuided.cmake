# A profile-guided Release build (GCC's -fprofile-generate / -fprofile-use),
# with -DTARNSEL_PGO=ON. It is not the default: measured beside the plain
# build it saved about 6% of the instructions of the search and 4% of those
# of perft, but only 3 to 4.5% of the time of either (README, "Benchmarks
# and tools"), less than the rebuild of every object after each change costs.
#
# The build first compiles the engine's code with counters into
# <build>/pgo-instrumented (a build of its own, with the same flags), runs the
# training there (searches to a fixed depth over the signature positions and
# perft over the perft file: both deterministic, so the profile, and with it
# the optimised code, is the same on every run), and then compiles every
# program of this build with the counts. The counts tell the compiler which
# branches are taken and which calls are hot: inlining, block layout and the
# register allocation follow the search's real paths. Code that the training
# never runs (the protocols, the books, the tables' reading) is compiled as in
# the plain build (-fprofile-partial-training), not shrunk as cold.
#
# Only a native GCC Release build is profile-guided: the sanitized builds, the
# Windows cross-build and other compilers stay plain, whatever the option
# says. A change to a source file retrains and rebuilds the whole engine
# (every object is compiled from the one profile).
#
# tarnsel_pgo_flags() sets the compile options before the targets are made;
# tarnsel_pgo_targets() ties the targets to the training after they are.

option(TARNSEL_PGO "Profile-guided Release build (trained on searches and perft)" OFF)
# Set by the outer build for its instrumented build only: where the counts go.
set(TARNSEL_PGO_GENERATE "" CACHE PATH "Profile-collecting build: the folder of the counts (set by the build itself)")
set(TARNSEL_PGO_LAYER_ROOT "" CACHE PATH "Profile-collecting build: the header links of the build it trains (set by the build itself)")
mark_as_advanced(TARNSEL_PGO_GENERATE TARNSEL_PGO_LAYER_ROOT)

set(TARNSEL_PGO_ACTIVE OFF)
if(TARNSEL_PGO AND NOT TARNSEL_PGO_GENERATE)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    # Debug and the sanitized builds: nothing to say, PGO is a Release matter.
  elseif(TARNSEL_SANITIZE OR TARNSEL_TSAN OR CMAKE_CROSSCOMPILING OR WIN32)
    message(STATUS "Profile-guided build: off for this build (sanitized or cross-compiled)")
  elseif(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 11)
    message(STATUS "Profile-guided build: off (it needs GCC 11 or later)")
  else()
    set(TARNSEL_PGO_ACTIVE ON)
  endif()
endif()

set(TARNSEL_PGO_DIR ${CMAKE_BINARY_DIR}/pgo)
set(TARNSEL_PGO_INSTRUMENTED ${CMAKE_BINARY_DIR}/pgo-instrumented)

macro(tarnsel_pgo_flags)
  if(TARNSEL_PGO_GENERATE)
    # Object files are named in the counts' folder by their path below this
    # build's folder, so the optimised build finds them under its own.
    add_compile_options(-fprofile-generate=${TARNSEL_PGO_GENERATE} -fprofile-prefix-path=${CMAKE_BINARY_DIR})
    add_link_options(-fprofile-generate=${TARNSEL_PGO_GENERATE})
  elseif(TARNSEL_PGO_ACTIVE)
    message(STATUS "Profile-guided build: on")
    # Tests and the tools that the training does not run have no counts:
    # they are compiled as usual, without a warning for each.
    add_compile_options(-fprofile-use=${TARNSEL_PGO_DIR}/counts -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                        -fprofile-partial-training -Wno-missing-profile)
  endif()
endmacro()

function(tarnsel_pgo_targets)
  if(NOT TARNSEL_PGO_ACTIVE)
    return()
  endif()
  include(ExternalProject)
  set(counts ${TARNSEL_PGO_DIR}/counts)
  set(trainers search_signature perft_count)
  # Under make the instrumented build shares the outer build's job slots.
  if(CMAKE_GENERATOR MATCHES "Make")
    set(build_trainers $(MAKE) ${trainers})
  else()
    set(build_trainers ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${trainers})
  endif()
  # The same sources, options and compiler flags, with counters, and none of
  # the tests, the Windows build or the books.
  ExternalProject_Add(pgo_instrumented
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TARNSEL_PGO_INSTRUMENTED}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
               -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
               -DTARNSEL_PGO=OFF
               -DTARNSEL_PGO_GENERATE=${counts}
               -DTARNSEL_PGO_LAYER_ROOT=${CMAKE_BINARY_DIR}/layers
               -DTARNSEL_TESTS=OFF
               -DTARNSEL_WINDOWS_TESTS=OFF
               -DTARNSEL_DEBIAN_PACKAGE=${TARNSEL_DEBIAN_PACKAGE}
               -DTARNSEL_PIE=${TARNSEL_PIE}
               -DTARNSEL_RUN_DIR=${TARNSEL_PGO_INSTRUMENTED}/run
    BUILD_COMMAND ${build_trainers}
    BUILD_ALWAYS TRUE
    BUILD_BYPRODUCTS ${TARNSEL_PGO_INSTRUMENTED}/search_signature ${TARNSEL_PGO_INSTRUMENTED}/perft_count
    INSTALL_COMMAND "")

  # Counts add up over runs: each training starts from none. The searches
  # run in a scratch folder with the default settings (no tables).
  set(trained ${TARNSEL_PGO_DIR}/trained)
  set(scratch ${TARNSEL_PGO_DIR}/scratch)
  set(TARNSEL_TABLE_FOLDER tb)
  configure_file(${CMAKE_SOURCE_DIR}/dist/Tarnsel.ini.in ${TARNSEL_PGO_DIR}/Tarnsel.ini @ONLY)
  add_custom_command(OUTPUT ${trained}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${counts} ${scratch}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${scratch}
    COMMAND ${CMAKE_COMMAND} -E copy ${TARNSEL_PGO_DIR}/Tarnsel.ini ${scratch}
    COMMAND ${CMAKE_COMMAND} -E chdir ${scratch} ${TARNSEL_PGO_INSTRUMENTED}/search_signature 7
    COMMAND ${CMAKE_COMMAND} -E chdir ${scratch} ${TARNSEL_PGO_INSTRUMENTED}/perft_count
            --epd ${CMAKE_SOURCE_DIR}/tests/data/perft.epd 5000000
    COMMAND ${CMAKE_COMMAND} -E touch ${trained}
    DEPENDS ${TARNSEL_PGO_INSTRUMENTED}/search_signature ${TARNSEL_PGO_INSTRUMENTED}/perft_count
    COMMENT "Training the profile-guided build (searches to depth 7, perft)"
    VERBATIM)
  add_custom_target(pgo_profile DEPENDS ${trained})
  add_dependencies(pgo_profile pgo_instrumented)

  # Every program waits for the counts, and every object of the engine's and
  # the tools' sources is compiled again when they change.
  get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      add_dependencies(${t} pgo_profile)
    endif()
  endforeach()
  file(GLOB_RECURSE profiled CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/tools/*.cpp)
  set_property(SOURCE ${profiled} APPEND PROPERTY OBJECT_DEPENDS ${trained})
endfunction()
