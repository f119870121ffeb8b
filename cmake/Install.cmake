# cmake --install build [--prefix DIR]: the engine and its tools in bin/, the
# books, the default settings and the tablebase folder (with the generated
# tables, if any) in share/tarnsel/, the manual page in share/man/man6/. The engine finds share/tarnsel/ as
# ../share/tarnsel from its own folder, so the two destinations keep that
# relation whatever the prefix. The Debian package's build
# (-DTARNSEL_DEBIAN_PACKAGE=ON) installs as Debian installs games: programs in
# games/ and their data in share/games/tarnsel/, found as ../share/games/tarnsel.
if(TARNSEL_DEBIAN_PACKAGE)
  set(TARNSEL_PROGRAM_DIR games)
  set(TARNSEL_DATA_DIR share/games/tarnsel)
else()
  set(TARNSEL_PROGRAM_DIR bin)
  set(TARNSEL_DATA_DIR share/tarnsel)
endif()
install(TARGETS tarnsel RUNTIME DESTINATION ${TARNSEL_PROGRAM_DIR})
set(TARNSEL_INSTALLED_PROGRAMS tarnsel)
# The tools under names that say whose they are.
foreach(pair "book_builder;tarnsel-book-builder" "tb_generate;tarnsel-tb-generate")
  list(GET pair 0 target)
  list(GET pair 1 installed)
  if(TARGET ${target})
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${TARNSEL_PROGRAM_DIR} RENAME ${installed}${CMAKE_EXECUTABLE_SUFFIX})
    list(APPEND TARNSEL_INSTALLED_PROGRAMS ${installed})
  endif()
endforeach()

if(NOT TARNSEL_DEBIAN_PACKAGE)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/tarnsel.6 DESTINATION share/man/man6)
endif()
# The shipped books, as the native build makes them in the engine's folder.
set(TARNSEL_INSTALLED_BOOKS)
if(TARGET books)
  set(TARNSEL_INSTALLED_BOOKS Tarnsel.book TSstyle.book)
  foreach(book ${TARNSEL_INSTALLED_BOOKS})
    install(FILES ${TARNSEL_RUN_DIR}/${book} DESTINATION ${TARNSEL_DATA_DIR})
  endforeach()
endif()

# The endgame tables, when the tables target has generated them (cmake --build
# build --target tables); without them the installed folder stays empty.
if(TARGET tables)
  install(DIRECTORY ${TARNSEL_TABLE_DIR}/ DESTINATION ${TARNSEL_DATA_DIR}/egtb OPTIONAL
          FILES_MATCHING PATTERN "*.nbw" PATTERN "*.nbb" PATTERN "*.emd")
endif()

# The default settings name the installed tablebase folder by its full path,
# known only at install time (--prefix).
install(CODE "
  set(data \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARNSEL_DATA_DIR}\")
  set(TARNSEL_TABLE_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${TARNSEL_DATA_DIR}/egtb\")
  if(TARNSEL_TABLE_FOLDER MATCHES \"[ \\t]\")
    # TbPath is one word: a prefix with blanks gets a folder of the working folder.
    set(TARNSEL_TABLE_FOLDER egtb)
  endif()
  file(MAKE_DIRECTORY \"\${data}/egtb\")
  message(STATUS \"Installing: \${data}/Tarnsel.ini\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/Tarnsel.ini.in\" \"\${data}/Tarnsel.ini\" @ONLY)
")

if(TARNSEL_DEBIAN_PACKAGE)
  include(${CMAKE_SOURCE_DIR}/cmake/Package.cmake)
endif()

# The installation's test checks that what is listed here arrives and works.
if(TARGET test_install_installed_engine)
  string(REPLACE ";" " " programs "${TARNSEL_INSTALLED_PROGRAMS}")
  string(REPLACE ";" " " books "${TARNSEL_INSTALLED_BOOKS}")
  target_compile_definitions(test_install_installed_engine PRIVATE
    TARNSEL_INSTALLED_PROGRAMS="${programs}" TARNSEL_INSTALLED_BOOKS="${books}")
  foreach(target book_builder tb_generate books)
    if(TARGET ${target})
      add_dependencies(test_install_installed_engine ${target})
    endif()
  endforeach()
endif()
