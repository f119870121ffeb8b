# The Debian package: cmake -S . -B build-deb -DTARNSEL_DEBIAN_PACKAGE=ON,
# cmake --build build-deb (which generates the tables too), then
# cmake --build build-deb --target package: build-deb/tarnsel_<version>_amd64.deb.
#
# What Debian's own packaging tools would add by themselves is made here:
# the manual pages compressed as Debian compresses them (gzip -9n: no name,
# no time stamp, so the file is the same on every build), the copyright file
# and the compressed changelog in share/doc/tarnsel/, and the plugin file by
# which Debian's xboard lists installed engines.

# The package's version is the changelog's newest entry.
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^tarnsel \\(([^)]+)\\)")
  message(FATAL_ERROR "dist/debian/changelog: no version in its first line")
endif()
set(TARNSEL_PACKAGE_VERSION ${CMAKE_MATCH_1})

find_program(TARNSEL_GZIP gzip REQUIRED)
set(packaged ${CMAKE_BINARY_DIR}/packaged)
add_custom_command(OUTPUT ${packaged}/tarnsel.6.gz ${packaged}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${packaged}
  COMMAND ${TARNSEL_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/dist/tarnsel.6 > ${packaged}/tarnsel.6.gz
  COMMAND ${TARNSEL_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/dist/debian/changelog > ${packaged}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/tarnsel.6 ${CMAKE_SOURCE_DIR}/dist/debian/changelog
  VERBATIM)
add_custom_target(packaged_documents ALL DEPENDS ${packaged}/tarnsel.6.gz ${packaged}/changelog.gz)

# The programs stripped as Debian strips them (its dh_strip), the tools'
# too, which are installed renamed and so are no targets to cpack.
foreach(program ${TARNSEL_INSTALLED_PROGRAMS})
  install(CODE "
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARNSEL_PROGRAM_DIR}/${program}\"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"strip failed on ${program}\")
    endif()
  ")
endforeach()

# The tools are described in the engine's page: their pages are links to it.
install(FILES ${packaged}/tarnsel.6.gz DESTINATION share/man/man6)
foreach(program ${TARNSEL_INSTALLED_PROGRAMS})
  if(NOT program STREQUAL "tarnsel")
    install(CODE "
      set(man \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man6\")
      file(CREATE_LINK tarnsel.6.gz \"\${man}/${program}.6.gz\" SYMBOLIC)
      message(STATUS \"Installing: \${man}/${program}.6.gz -> tarnsel.6.gz\")
    ")
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/dist/debian/copyright ${packaged}/changelog.gz DESTINATION share/doc/tarnsel)
install(FILES ${CMAKE_SOURCE_DIR}/dist/debian/tarnsel.eng DESTINATION share/games/plugins/xboard)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnsel)
set(CPACK_PACKAGE_VERSION ${TARNSEL_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarnsel developers <tarnsel@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarnsel developers <tarnsel@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The shared libraries' packages, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | pychess | scid | chessx | gnome-chess, polyglot")
# The default settings name the tables by the path they have on the user's
# machine, so the files are staged under DESTDIR with the real prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard and UCI interfaces")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tarnsel is a chess engine: a program without a window of its own that
plays and analyses chess for a graphical chess interface such as xboard,
PyChess, Scid, ChessX or GNOME Chess, which starts it and talks to it in the
xboard protocol or in UCI.
.
It searches with iteratively deepened alpha-beta over a 10x12 mailbox
board, scores positions with a hand-written evaluation, plays its first
moves from two opening books and knows every endgame of three and four men
from its own endgame tables, which the package includes together with the
tools that build the books and generate the tables.")
include(CPack)
