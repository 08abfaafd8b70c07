# Converts the sample sources into DIR/address.dat with the built command
# line, as a user would: the database the library's tests open.
#
#   cmake -DCLI=... -DSOURCES=data/sample -DDIR=... -P make_sample_database.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(GLOB sources "${SOURCES}/*.txt")
file(COPY ${sources} DESTINATION "${DIR}")
execute_process(COMMAND "${CLI}" --dir "${DIR}" convert RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS "${DIR}/address.dat")
  message(FATAL_ERROR "convert failed (${status}): ${out}${err}")
endif()
