# SPDX-License-Identifier: GPL-3.0-or-later
# What the installed tree and the Debian package share: the release (the top
# entry of data/debian/changelog, which must name this version), the
# project's addresses, the manual pages, the documentation files, and
# CPack's Debian package (made by tools/package-deb). Included from the top
# before the folders, whose install rules stand next to their targets.
include(GNUInstallDirs)

set(QMR_HOMEPAGE "https://quillmere.org" CACHE STRING "The project's web address (package, copyright, metainfo)")
set(QMR_SCREENSHOTS_URL "${QMR_HOMEPAGE}/screenshots" CACHE STRING
    "Where the screenshots of docs/ are published (the AppStream metainfo points at them)")
set(QMR_MAINTAINER "The Quillmere developers <developers@quillmere.org>" CACHE STRING "The package's maintainer")
set(QMR_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillmere)

# The release's version and date, from the changelog's top entry.
set(qmr_changelog ${PROJECT_SOURCE_DIR}/data/debian/changelog)
file(STRINGS ${qmr_changelog} qmr_changelog_lines)
list(GET qmr_changelog_lines 0 qmr_top)
if(NOT qmr_top MATCHES "^quillmere \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "data/debian/changelog must begin with an entry for quillmere (${PROJECT_VERSION})")
endif()
foreach(line IN LISTS qmr_changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(qmr_day ${CMAKE_MATCH_1})
    set(qmr_month ${CMAKE_MATCH_2})
    set(qmr_year ${CMAKE_MATCH_3})
    break()
  endif()
endforeach()
set(qmr_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND qmr_months "${qmr_month}" qmr_month_index)
if(NOT DEFINED qmr_year OR qmr_month_index LESS 0)
  message(FATAL_ERROR "data/debian/changelog's top entry has no trailer line with its date")
endif()
math(EXPR qmr_month_number "${qmr_month_index} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${qmr_day}" qmr_day_digits)
if(qmr_day_digits EQUAL 1)
  set(qmr_day 0${qmr_day})
endif()
if(qmr_month_number LESS 10)
  set(qmr_month_number 0${qmr_month_number})
endif()
set(QMR_RELEASE_DATE ${qmr_year}-${qmr_month_number}-${qmr_day})

# Installs the manual page docs/man/PAGE.SECTION.in, its version and date
# filled in, gzipped as Debian keeps them.
find_program(QMR_GZIP gzip REQUIRED)
function(qmr_install_man page section)
  set(out ${PROJECT_BINARY_DIR}/man/${page}.${section})
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.${section}.in ${out} @ONLY)
  add_custom_command(OUTPUT ${out}.gz COMMAND ${QMR_GZIP} -9 -n -k -f ${out} DEPENDS ${out} VERBATIM)
  add_custom_target(man-${page} ALL DEPENDS ${out}.gz)
  install(FILES ${out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# The documentation: README and LICENSE, with the package's copyright in
# Debian's format and the changelog.
configure_file(${PROJECT_SOURCE_DIR}/data/debian/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
configure_file(${qmr_changelog} ${PROJECT_BINARY_DIR}/doc/changelog COPYONLY)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
                   COMMAND ${QMR_GZIP} -9 -n -k -f ${PROJECT_BINARY_DIR}/doc/changelog
                   DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(doc-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/doc/copyright
              ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${QMR_DOCDIR})

# The Debian package: cpack -G DEB in the build folder (tools/package-deb).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillmere developers")
set(CPACK_PACKAGE_CONTACT ${QMR_MAINTAINER})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QMR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QMR_HOMEPAGE})
# The libraries the programs need, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qmr-bridge.exe runs under Wine, beside a simulator installed there; the
# simulator and the bridge's build for a 32-bit prefix need Wine's 32-bit
# half, which brings the 32-bit libraries that build uses (dpkg-shlibdeps
# names none for a shared object of another architecture).
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine, wine64, wine32:i386")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "airport charts of Flight Simulator 2002 with your aircraft live on them
Quillmere reads the scenery library of Microsoft Flight Simulator 2002
(scenery.cfg, the BGL scenery files and magdec.bgl), builds a database of
every airport in it and draws a plan-view chart of the airport you choose:
runways, taxiways with their names, parking spots and gates, ILS approaches
and the class B and C airspace around it. While the simulator runs, it shows
your aircraft on the chart through FSUIPC. On Linux it runs next to a
simulator installed under Wine.

The package holds the desktop program quillmere, its command-line companion
qmr (airport lists, JSON and PNG charts without a display), the scenery
writer qmr-mkscenery and, when built with Wine's compiler, qmr-bridge.exe,
which lets them reach a simulator running under Wine.")
include(CPack)
