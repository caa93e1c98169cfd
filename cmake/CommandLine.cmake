# SPDX-License-Identifier: GPL-3.0-or-later
# CLI11 (Debian's libcli11-dev, header-only) for the programs' command
# lines, and qmr_cmdline, the help, version and mistake rules they share.
# CLI11's headers are copied into the build tree and included from there:
# a cross compiler does not search the host's /usr/include, and must not
# see the host's other headers.
find_path(QMR_CLI11_DIR CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
if(NOT QMR_CLI11_DIR)
  message(FATAL_ERROR "CLI11 is missing: install libcli11-dev (tools/setup-deps does)")
endif()
file(COPY ${QMR_CLI11_DIR}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11)
add_library(qmr_cli11 INTERFACE)
target_include_directories(qmr_cli11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11)

add_library(qmr_cmdline STATIC ${PROJECT_SOURCE_DIR}/src/cli/CommandLine.cpp)
target_link_libraries(qmr_cmdline PUBLIC qmr_cli11 qmr_common)
