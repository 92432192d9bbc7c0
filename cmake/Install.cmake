# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/marbleq, bin/marbleq-questions  the door and the question-file tool
#   bin/marbleq-league                  the league across boards
#   share/marbleq/sample/               a ready game directory to copy (and sample drop files)
#   share/doc/marbleq/                  README.md, sysop.md, questions.md, league.md,
#                                       copyright, changelog.gz
#   share/man/man6/<page>.6.gz          a manual page from each docs/<page>.6.in
# The programs stay in bin/ and the package in section misc: boards, service managers and sudo
# start the door by a path in /usr/bin (sudo's and root's PATH have no /usr/games), and the
# package holds the sysop's tools beside it. The pages are in section 6, the section of games.
install(TARGETS marbleq marbleq-questions marbleq-league RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/marbleq/sample
        PATTERN .gitattributes EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/sysop.md
              ${PROJECT_SOURCE_DIR}/docs/questions.md ${PROJECT_SOURCE_DIR}/docs/league.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(MQ_PACKAGE_MAINTAINER "Marble Quiz maintainers <marbleq@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
find_program(MQ_GZIP gzip REQUIRED)

# Compresses `file` into `file`.gz as Debian wants it (best compression, no name or time stamp).
function(mq_gzip file)
  add_custom_command(OUTPUT ${file}.gz COMMAND ${MQ_GZIP} -9nkf ${file} DEPENDS ${file} VERBATIM)
endfunction()

# Every page names the other programs under SEE ALSO: a new page is named by the others as soon
# as it is in docs/.
file(GLOB mq_manual_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.6.in)
set(mq_manual_names "")
foreach(source IN LISTS mq_manual_sources)
  get_filename_component(name ${source} NAME)
  string(REGEX REPLACE "\\.6\\.in$" "" name ${name})
  list(APPEND mq_manual_names ${name})
endforeach()
set(mq_manual_pages "")
foreach(source IN LISTS mq_manual_sources)
  get_filename_component(page ${source} NAME_WLE)
  string(REGEX REPLACE "\\.6$" "" name ${page})
  set(MQ_SEE_ALSO_PROGRAMS "")
  foreach(other IN LISTS mq_manual_names)
    if(NOT other STREQUAL name)
      string(APPEND MQ_SEE_ALSO_PROGRAMS ".BR ${other} (6),\n")
    endif()
  endforeach()
  string(REGEX REPLACE "\n$" "" MQ_SEE_ALSO_PROGRAMS "${MQ_SEE_ALSO_PROGRAMS}")
  configure_file(${source} ${PROJECT_BINARY_DIR}/man/${page} @ONLY)
  mq_gzip(${PROJECT_BINARY_DIR}/man/${page})
  list(APPEND mq_manual_pages ${PROJECT_BINARY_DIR}/man/${page}.gz)
endforeach()
install(FILES ${mq_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The licence as a machine-readable copyright file: the text of LICENSE after its copyright line,
# each line indented by one blank and an empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE mq_license)
string(REGEX MATCH "^Copyright \\(c\\) ([^\n]*)\n\n(.*[^\n])\n*$" mq_license_parts "${mq_license}")
if(NOT mq_license_parts)
  message(FATAL_ERROR "LICENSE does not begin with its Copyright (c) line and a blank line")
endif()
set(MQ_COPYRIGHT "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" MQ_LICENSE_TEXT "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " MQ_LICENSE_TEXT " ${MQ_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)

# The changelog's newest entry is this version, or the package would contradict itself.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog mq_changelog_top LIMIT_COUNT 1)
if(NOT mq_changelog_top MATCHES "^marbleq \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${mq_changelog_top}\": "
                      "give version ${PROJECT_VERSION} its entry first")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/changelog COPYONLY)
mq_gzip(${PROJECT_BINARY_DIR}/changelog)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_target(mq_package_files ALL DEPENDS ${mq_manual_pages} ${PROJECT_BINARY_DIR}/changelog.gz)

# The package is made only of the top-level project: a parent project packages itself.
if(NOT CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marbleq)
set(CPACK_PACKAGE_VENDOR "Marble Quiz")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Marble Quiz, a trivia door for bulletin board systems")
set(CPACK_PACKAGE_CONTACT "${MQ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Marble Quiz asks trivia questions in file order, ten a day per player,\n"
    "keeps a top-ten list with two ready-made bulletins, and writes the BBS's\n"
    "drop file back at the end. It runs under today's BBS software on Linux:\n"
    "on a serial line, a pty, an inherited socket, standard I/O or a\n"
    "connection back to the board. marbleq-questions checks the question file\n"
    "and imports questions into it.")
include(CPack)
