# The Debian packages, by CPack (scripts/package runs it): one package per
# install component, as Debian users expect them split.
#
#   guishudi          the programs: the window, the command line, the default
#                     database with its sources, the licence and the notices,
#                     the desktop entry and icon, the manual pages, the
#                     completion, the messages' catalogue (component programs,
#                     the default for every install rule that names none)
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
# While the programs are the only package, CPack takes the package-wide
# settings (the summary as the synopsis); once there are more, the
# component's, whose first line is the synopsis.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${GUISHUDI_PROGRAMS_SUMMARY}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${GUISHUDI_PROGRAMS_DESCRIPTION}")
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION
    "${GUISHUDI_PROGRAMS_SUMMARY}\n${GUISHUDI_PROGRAMS_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)

# Each package's copyright and changelog, under its own name.
foreach(component IN ITEMS programs)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${GUISHUDI_DEBIAN_COPYRIGHT} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component})
  if(DEFINED GUISHUDI_DEBIAN_CHANGELOG)
    install(FILES ${GUISHUDI_DEBIAN_CHANGELOG}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  endif()
endforeach()

include(CPack)
