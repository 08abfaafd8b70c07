# The Debian packages, by CPack (scripts/package runs it): one package per
# install component, as Debian users expect them split.
#
#   guishudi          the programs: the window, the command line, the default
#                     database with its sources, the licence and the notices,
#                     the desktop entry and icon, the manual pages, the
#                     completion, the messages' catalogue (component programs,
#                     the default for every install rule that names none)
#   libguishudi1      the shared library (component libguishudi1)
#   libguishudi-dev   its header, link, static library, pkg-config file and
#                     CMake package (component libguishudi-dev)
#   python3-guishudi  the Python module (component python)
#   libsqlite3-mod-guishudi  the SQLite extension (component sqlite)
#
# Dependencies come from dpkg-shlibdeps; each package carries the copyright
# file made from LICENSE and NOTICE (packaging/) and the changelog.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME guishudi)
set(CPACK_PACKAGE_VENDOR "the guishudi developers")
set(CPACK_PACKAGE_CONTACT "guishudi developers <guishudi@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.example.org/guishudi")
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
# Directories as Debian wants them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME guishudi)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION utils)
set(GUISHUDI_PROGRAMS_SUMMARY "mainland-China mobile-number location, postcode and area-code lookup")
set(GUISHUDI_PROGRAMS_DESCRIPTION
    "A small desktop tool with a Chinese window: from the first seven digits of
a mobile number it tells where the number was issued and what kind of card
it is, then lists the postcodes and long-distance area codes of that place.
It also searches its region list by place name, postcode or area code, and
rebuilds its database, address.dat, from text sources. guishudi-cli answers
the same queries from a terminal, one at a time or a batch in JSON or CSV,
and imports and exports the database.")
# Each description's first line is its synopsis. CPack would put
# CPACK_PACKAGE_DESCRIPTION_SUMMARY before every one, unless it is empty. A
# tree with one component only is packed with the package-wide description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "${GUISHUDI_PROGRAMS_SUMMARY}\n${GUISHUDI_PROGRAMS_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PROGRAMS_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)

# The C library (lib/): the shared library alone, and what a program is
# built with. The library finds the default database where the programs'
# package puts it, so it recommends that package.
set(CPACK_DEBIAN_LIBGUISHUDI1_PACKAGE_NAME libguishudi1)
set(CPACK_DEBIAN_LIBGUISHUDI1_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBGUISHUDI1_PACKAGE_RECOMMENDS guishudi)
set(CPACK_DEBIAN_LIBGUISHUDI1_DESCRIPTION
    "mainland-China mobile-number location lookup: shared library
The C library of guishudi: opens its address.dat and answers where a
mobile number was issued and what kind of card it is, with the postcodes
and area codes of that place, and searches the regions by place name,
postcode or area code, safely from many threads on one handle.")
# A shlibs file, so that a program built against it depends on it (made
# for any package that holds a shared library); dpkg's ldconfig trigger
# instead of the ldconfig calls CPack would write into postinst and postrm,
# which lintian counts against a package today.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBGUISHUDI1_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/libguishudi1/triggers
    ${PROJECT_SOURCE_DIR}/packaging/libguishudi1/postinst
    ${PROJECT_SOURCE_DIR}/packaging/libguishudi1/postrm)
set(CPACK_DEBIAN_LIBGUISHUDI-DEV_PACKAGE_NAME libguishudi-dev)
set(CPACK_DEBIAN_LIBGUISHUDI-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBGUISHUDI-DEV_PACKAGE_DEPENDS "libguishudi1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LIBGUISHUDI-DEV_DESCRIPTION
    "mainland-China mobile-number location lookup: development files
The header guishudi/guishudi.h, the link to the shared library, the static
library, guishudi.pc for pkg-config and the CMake package of libguishudi,
the C library of guishudi.")

# The Python module (python/), and the SQLite extension; both carry the
# library inside, so they need no libguishudi1.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-guishudi)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3, python3-numpy")
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "guishudi, python3-pandas")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "mainland-China mobile-number location lookup: Python module
The Python 3 module guishudi: the lookups of libguishudi on one number or
on numpy arrays of many, over the default database of the guishudi
package or a database of your own.")
set(CPACK_DEBIAN_SQLITE_PACKAGE_NAME libsqlite3-mod-guishudi)
set(CPACK_DEBIAN_SQLITE_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_SQLITE_PACKAGE_RECOMMENDS "guishudi, sqlite3")
# Its maintainer scripts do nothing: CPack would call ldconfig for a file in
# the library directory, but an extension without a SONAME is dlopened by
# SQLite. lintian's word on that file is overridden, with the reason in the
# override file.
set(CPACK_DEBIAN_SQLITE_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/libsqlite3-mod-guishudi/postinst
    ${PROJECT_SOURCE_DIR}/packaging/libsqlite3-mod-guishudi/postrm)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/libsqlite3-mod-guishudi/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME libsqlite3-mod-guishudi
        COMPONENT sqlite)
set(CPACK_DEBIAN_SQLITE_DESCRIPTION
    "mainland-China mobile-number location lookup: SQLite extension
The SQLite extension mod_guishudi, loaded with .load mod_guishudi: SQL
functions that answer where a mobile number was issued, over the default
database of the guishudi package.")

# Each package's copyright and changelog, under its own name: for every
# component some install rule of the tree names.
get_cmake_property(guishudi_components COMPONENTS)
foreach(component IN LISTS guishudi_components)
  string(TOUPPER ${component} upper)
  if(NOT DEFINED CPACK_DEBIAN_${upper}_PACKAGE_NAME)
    message(FATAL_ERROR "cmake/packaging.cmake names no package for the install component "
                        "'${component}'")
  endif()
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${GUISHUDI_DEBIAN_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  if(DEFINED GUISHUDI_DEBIAN_CHANGELOG)
    install(FILES ${GUISHUDI_DEBIAN_CHANGELOG}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  endif()
endforeach()

include(CPack)
