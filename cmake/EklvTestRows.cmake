# Read by CTest (a test include file of eklv_test's EACH_ROW): one entry per row of a Qt Test
# executable, each running that row alone in its own process.
#
# Qt 5.15's watchdog means to give each row 300 s, but re-arms only if its thread runs between one
# row's end and the next one's start, a gap of a few instructions that it nearly always misses: its
# 300 s then run from the first row to the end of the executable. Many long rows on a busy machine
# pass that together, each far within it.
#
# Qt 5.15 exits 0 for a row name it does not know, having run nothing, so every entry goes through
# cmake/EklvRunRow.sh, which passes only when Qt Test reports the row. A row Qt cannot run alone by its
# name (an empty one, or one whose name another row of the function has) gets an entry that fails and
# says so. The listing is read as text, never as a CMake list: a name may hold ";" or "[".
# Quoted names are never taken for variables.
cmake_policy(VERSION 3.16)
execute_process(COMMAND ${EKLV_ROWS_CMAKE} -E env ${EKLV_ROWS_ENV} ${EKLV_ROWS_EXE} -datatags
                OUTPUT_VARIABLE _listing RESULT_VARIABLE _listed ERROR_QUIET)
if(NOT _listed EQUAL 0 OR _listing STREQUAL "")
  # Not built (its run then fails as it should), or it cannot list its rows: the whole executable.
  if(EXISTS "${EKLV_ROWS_EXE}")
    message(WARNING "${EKLV_ROWS_NAME} does not list its rows: run whole")
  endif()
  add_test("${EKLV_ROWS_NAME}" "${EKLV_ROWS_EXE}")
  set_tests_properties("${EKLV_ROWS_NAME}" PROPERTIES ENVIRONMENT "${EKLV_ROWS_ENV}" LABELS "${EKLV_ROWS_LABEL}"
                       TIMEOUT ${EKLV_ROWS_TIMEOUT})
  return()
endif()

# Entries in the listing's order: _eklv_row_<i>_which (the argument that selects it), _names (what Qt
# Test calls each row it must report, one a line) and _refused (why it cannot be run, if so).
set(_eklv_rows 0)

# The entry for _which, made when new; its number in _eklv_row.
macro(_eklv_row_entry)
  set(_eklv_row 0)
  set(_i 0)
  while(_i LESS _eklv_rows)
    math(EXPR _i "${_i} + 1")
    if("${_eklv_row_${_i}_which}" STREQUAL "${_which}")
      set(_eklv_row ${_i})
      break()
    endif()
  endwhile()
  if(_eklv_row EQUAL 0)
    math(EXPR _eklv_rows "${_eklv_rows} + 1")
    set(_eklv_row ${_eklv_rows})
    set(_eklv_row_${_eklv_row}_which "${_which}")
    set(_eklv_row_${_eklv_row}_names "")
    set(_eklv_row_${_eklv_row}_refused "")
  endif()
endmacro()

# Each line: the test class, the function and, for a data row, its tag; with global data (initTestCase_data)
# "__global__" and the global row's tag follow. Qt runs a local row for every global row and cannot be
# asked for one global row alone: an entry runs a function's local row under each of them.
while(NOT _listing STREQUAL "")
  string(FIND "${_listing}" "\n" _at)
  if(_at EQUAL -1)
    set(_line "${_listing}")
    set(_listing "")
  else()
    string(SUBSTRING "${_listing}" 0 ${_at} _line)
    math(EXPR _at "${_at} + 1")
    string(SUBSTRING "${_listing}" ${_at} -1 _listing)
  endif()
  if(_line STREQUAL "")
    continue()
  endif()
  if(NOT _line MATCHES "^([^ ]+) ([^ ]+)(.*)$")
    set(_which "${_line}")
    _eklv_row_entry()
    set(_eklv_row_${_eklv_row}_refused "Qt Test listed \"${_line}\", which names no row")
    continue()
  endif()
  set(_class "${CMAKE_MATCH_1}")
  set(_function "${CMAKE_MATCH_2}")
  set(_rest "${CMAKE_MATCH_3}")
  set(_global "")
  string(FIND "${_rest}" " __global__ " _at)
  if(NOT _at EQUAL -1)
    math(EXPR _from "${_at} + 12")
    string(SUBSTRING "${_rest}" ${_from} -1 _global)
    string(SUBSTRING "${_rest}" 0 ${_at} _rest)
  endif()
  # _rest is now "" (no local rows) or " " and the local tag.
  set(_which "${_function}")
  set(_tag "")
  if(NOT _rest STREQUAL "")
    string(SUBSTRING "${_rest}" 1 -1 _tag)
    set(_which "${_function}:${_tag}")
  endif()
  # As Qt Test's report names the row.
  if(NOT _global STREQUAL "" AND NOT _tag STREQUAL "")
    set(_name "${_class}::${_function}(${_global}:${_tag})")
  else()
    set(_name "${_class}::${_function}(${_global}${_tag})")
  endif()
  _eklv_row_entry()
  if(NOT _rest STREQUAL "" AND _tag STREQUAL "")
    # "function:" is taken as the function's every row.
    set(_eklv_row_${_eklv_row}_refused "a row of ${_function} has an empty name: Qt Test cannot run it alone")
  else()
    string(FIND "\n${_eklv_row_${_eklv_row}_names}" "\n${_name}\n" _at)
    if(NOT _at EQUAL -1)
      # Qt Test runs only the first row of that name, and its report could not tell the second ran.
      set(_eklv_row_${_eklv_row}_refused "two rows are named ${_name}: Qt Test runs only the first")
    endif()
  endif()
  string(APPEND _eklv_row_${_eklv_row}_names "${_name}\n")
endwhile()

set(_i 0)
while(_i LESS _eklv_rows)
  math(EXPR _i "${_i} + 1")
  set(_entry "${EKLV_ROWS_NAME}:${_eklv_row_${_i}_which}")
  if(NOT _eklv_row_${_i}_refused STREQUAL "")
    add_test("${_entry}" "${EKLV_ROWS_BASH}" "${EKLV_ROWS_RUNNER}" --refuse "${_eklv_row_${_i}_refused}")
  else()
    add_test("${_entry}" "${EKLV_ROWS_BASH}" "${EKLV_ROWS_RUNNER}" "${EKLV_ROWS_EXE}" "${_eklv_row_${_i}_which}"
             "${_eklv_row_${_i}_names}")
  endif()
  set_tests_properties("${_entry}" PROPERTIES ENVIRONMENT "${EKLV_ROWS_ENV}" LABELS "${EKLV_ROWS_LABEL}"
                       TIMEOUT ${EKLV_ROWS_TIMEOUT})
endwhile()
