# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/marbleq                     the door
#   bin/marbleq-questions           the question-file tool
#   bin/marbleq-league              the league across boards
#   share/marbleq/sample/           a ready game directory to copy (and sample drop files)
#   share/doc/marbleq/              README.md, sysop.md, questions.md and league.md
#   share/man/man6/marbleq.6        the manual pages, and marbleq-league.6
install(TARGETS marbleq marbleq-questions marbleq-league RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/sample/ DESTINATION ${CMAKE_INSTALL_DATADIR}/marbleq/sample
        PATTERN .gitattributes EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/sysop.md
              ${PROJECT_SOURCE_DIR}/docs/questions.md ${PROJECT_SOURCE_DIR}/docs/league.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${PROJECT_SOURCE_DIR}/docs/marbleq.6.in ${PROJECT_BINARY_DIR}/marbleq.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/marbleq.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
configure_file(${PROJECT_SOURCE_DIR}/docs/marbleq-league.6.in ${PROJECT_BINARY_DIR}/marbleq-league.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/marbleq-league.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The package is made only of the top-level project: a parent project packages itself.
if(NOT CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  return()
endif()
set(MQ_PACKAGE_MAINTAINER "Marble Quiz maintainers <marbleq@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marbleq)
set(CPACK_PACKAGE_VENDOR "Marble Quiz")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Marble Quiz, a trivia door for bulletin board systems")
set(CPACK_PACKAGE_CONTACT "${MQ_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Marble Quiz asks trivia questions in file order, ten a day per player, keeps a top-ten\nlist with two ready-made bulletins, and writes the BBS's drop file back at the end. It\nruns under today's BBS software on Linux: on a serial line, a pty, an inherited socket,\nstandard I/O or a connection back to the board.")
include(CPack)
