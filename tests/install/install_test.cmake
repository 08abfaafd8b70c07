# Installs the build tree into a scratch prefix and checks that the programs
# find their database there: the links on the PATH lead into the private
# directory, and a lookup through them answers. The database installed is
# the default one, byte for byte, with the sources it was made from, the
# licence and the notices beside it.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DWITH_UI=ON|OFF -P install_test.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(expected lib/guishudi/guishudi-cli lib/guishudi/address.dat lib/guishudi/address.txt
    lib/guishudi/address_ext.txt lib/guishudi/全国邮编与区号.txt lib/guishudi/LICENSE
    lib/guishudi/NOTICE bin/guishudi-cli)
list(APPEND expected share/bash-completion/completions/guishudi-cli share/doc/guishudi/copyright)
if(EXISTS "${BUILD_DIR}/packaging/man/guishudi-cli.1.gz")
  list(APPEND expected share/man/man1/guishudi-cli.1.gz)
endif()
if(WITH_UI)
  list(APPEND expected lib/guishudi/guishudi bin/guishudi share/applications/guishudi.desktop
       share/icons/hicolor/scalable/apps/guishudi.svg)
endif()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

# The default database, whatever a user converted in the build's bin/ since.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${PREFIX}/lib/guishudi/address.dat"
                        "${BUILD_DIR}/default-database/address.dat" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the installed address.dat is not the default database")
endif()

# Through the link, as a user on the PATH would start it: the program must
# resolve its own directory to the private one, where the database is.
execute_process(COMMAND "${PREFIX}/bin/guishudi-cli" query mobile 13800138000
                RESULT_VARIABLE status OUTPUT_VARIABLE answer ERROR_VARIABLE error)
file(REMOVE_RECURSE "${PREFIX}")
if(NOT status EQUAL 0 OR NOT answer MATCHES "13800138000")
  message(FATAL_ERROR "installed guishudi-cli did not answer (${status}): ${answer}${error}")
endif()
