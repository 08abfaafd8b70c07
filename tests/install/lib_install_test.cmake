# Installs the C library's two parts into scratch prefixes and builds a
# program of someone else's against them, both ways the README gives:
# find_package (shared and static) and pkg-config. The runtime part holds
# the shared library alone, with its package's copyright and changelog.
#
#   cmake -DBUILD_DIR=... -DWORK=... -DLIBDIR=lib -DCONSUMER=tests/install/lib_consumer
#         -DDATABASE=<folder> -DCC=cc -P lib_install_test.cmake
set(prefix "${WORK}/prefix")
set(runtime_prefix "${WORK}/runtime")
file(REMOVE_RECURSE "${WORK}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${status}): ${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

foreach(component libguishudi1 libguishudi-dev)
  run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --component ${component})
endforeach()
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${runtime_prefix}" --component
    libguishudi1)
file(GLOB_RECURSE runtime_files RELATIVE "${runtime_prefix}" "${runtime_prefix}/*")
# Besides the library, only the copyright file and changelog every Debian
# package carries.
foreach(file IN LISTS runtime_files)
  if(NOT file MATCHES "^${LIBDIR}/libguishudi\\.so\\.1(\\.[0-9.]+)?$" AND
     NOT file MATCHES "^share/doc/libguishudi1/(copyright|changelog\\.gz)$")
    message(FATAL_ERROR "the runtime part installs ${file}")
  endif()
endforeach()
foreach(path ${LIBDIR}/libguishudi.so.1 ${LIBDIR}/libguishudi.so ${LIBDIR}/libguishudi.a
             include/guishudi/guishudi.h ${LIBDIR}/pkgconfig/guishudi.pc
             ${LIBDIR}/cmake/guishudi/guishudiConfig.cmake)
  if(NOT EXISTS "${prefix}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()

function(check_answer program)
  run("${program}" "${DATABASE}" 13000001234)
  if(NOT out MATCHES "^13000001234 山东省济南市 中国联通\n山东济南 250000 0531\n$")
    message(FATAL_ERROR "${program} answered: ${out}")
  endif()
endfunction()

foreach(link shared static)
  set(static OFF)
  if(link STREQUAL "static")
    set(static ON)
  endif()
  run("${CMAKE_COMMAND}" -S "${CONSUMER}" -B "${WORK}/${link}" -DCMAKE_PREFIX_PATH=${prefix}
      -DGUISHUDI_STATIC_LINK=${static})
  run("${CMAKE_COMMAND}" --build "${WORK}/${link}")
  check_answer("${WORK}/${link}/consumer")
endforeach()

set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run(pkg-config --cflags --libs guishudi)
separate_arguments(flags UNIX_COMMAND "${out}")
run("${CC}" "${CONSUMER}/consumer.c" ${flags} -Wl,-rpath,${prefix}/${LIBDIR}
    -o "${WORK}/pkg-config-consumer")
check_answer("${WORK}/pkg-config-consumer")
file(REMOVE_RECURSE "${WORK}")
