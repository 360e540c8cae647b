# Included by the top-level CMakeLists.txt when NOCTELLE_FUZZ is on: the main build (g++) builds
# the fuzz/ project with clang into <build>/fuzz, and the test suite runs every target for
# NOCTELLE_FUZZ_SECONDS through scripts/fuzz (one CTest entry per target, fuzz_<name>).
set(NOCTELLE_FUZZ_SECONDS 3 CACHE STRING "Seconds each fuzz target runs in the test suite")
find_program(NOCTELLE_CLANG clang)
find_program(NOCTELLE_CLANGXX clang++)
if(NOT NOCTELLE_CLANG OR NOT NOCTELLE_CLANGXX)
  message(WARNING "fuzz: clang not found (scripts/deps installs it); the fuzz targets are left out")
  return()
endif()

include(ExternalProject)
ExternalProject_Add(noctelle_fuzz
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
  CMAKE_ARGS -DCMAKE_C_COMPILER=${NOCTELLE_CLANG} -DCMAKE_CXX_COMPILER=${NOCTELLE_CLANGXX}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)

file(GLOB _fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
foreach(_src ${_fuzz_sources})
  get_filename_component(_name ${_src} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" _target ${_name})
  add_test(NAME ${_name}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/fuzz --no-build --build-dir ${CMAKE_BINARY_DIR}/fuzz
            --jobs 1 ${NOCTELLE_FUZZ_SECONDS} ${_target})
  set_tests_properties(${_name} PROPERTIES LABELS fuzz TIMEOUT 120)
endforeach()
