# A build for users needs only a compiler, CMake and Ninja: the tests are built by default only when
# this is the top-level project and the libraries they need are there. MQ_TESTS=ON asks for them
# whatever is found (and then fails clearly on what is missing).
set(MQ_TESTS_DEFAULT OFF)
if(CMAKE_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
  find_package(GTest QUIET)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(MQ_PROBE_VTERM QUIET vterm)
  endif()
  if(GTest_FOUND AND MQ_PROBE_VTERM_FOUND)
    set(MQ_TESTS_DEFAULT ON)
  endif()
endif()
