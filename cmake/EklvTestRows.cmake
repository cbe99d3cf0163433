# Read by CTest (a test include file of eklv_test's EACH_ROW): one entry per row of a Qt Test
# executable, each running that row alone in its own process.
#
# Qt 5.15's watchdog means to give each row 300 s, but re-arms only if its thread runs between one
# row's end and the next one's start, a gap of a few instructions that it nearly always misses: its
# 300 s then run from the first row to the end of the executable. Many long rows on a busy machine
# pass that together, each far within it.
execute_process(COMMAND ${EKLV_ROWS_CMAKE} -E env ${EKLV_ROWS_ENV} ${EKLV_ROWS_EXE} -datatags
                OUTPUT_VARIABLE _rows RESULT_VARIABLE _listed ERROR_QUIET)
if(NOT _listed EQUAL 0 OR _rows STREQUAL "")
  # Not built (its run then fails as it should), or it cannot list its rows: the whole executable.
  if(EXISTS "${EKLV_ROWS_EXE}")
    message(WARNING "${EKLV_ROWS_NAME} does not list its rows: run whole")
  endif()
  add_test("${EKLV_ROWS_NAME}" "${EKLV_ROWS_EXE}")
  set_tests_properties("${EKLV_ROWS_NAME}" PROPERTIES ENVIRONMENT "${EKLV_ROWS_ENV}" LABELS "${EKLV_ROWS_LABEL}"
                       TIMEOUT ${EKLV_ROWS_TIMEOUT})
  return()
endif()
# Each line: the test class, the function and, for a data row, its tag.
string(REPLACE "\n" ";" _rows "${_rows}")
foreach(_row IN LISTS _rows)
  if(NOT _row MATCHES "^[^ ]+ ([^ ]+)( (.+))?$")
    continue()
  endif()
  set(_which "${CMAKE_MATCH_1}")
  if(NOT "${CMAKE_MATCH_3}" STREQUAL "")
    string(APPEND _which ":${CMAKE_MATCH_3}")
  endif()
  add_test("${EKLV_ROWS_NAME}:${_which}" "${EKLV_ROWS_EXE}" "${_which}")
  set_tests_properties("${EKLV_ROWS_NAME}:${_which}" PROPERTIES ENVIRONMENT "${EKLV_ROWS_ENV}"
                       LABELS "${EKLV_ROWS_LABEL}" TIMEOUT ${EKLV_ROWS_TIMEOUT})
endforeach()
