# Run by CTest, once per module: preprocesses one-line sources with the module's include path. A header
# of the module itself must be found; a header of the module above it must not, named either way.
#   -DCOMPILER=<c++> -DINCLUDES=<dirs joined by |> -DOWN=<header> -DABOVE=<headers joined by |> -DWORK=<dir>
string(REPLACE "|" ";" _dirs "${INCLUDES}")
string(REPLACE "|" ";" _above "${ABOVE}")
set(_flags -E -fPIC -std=c++17)
foreach(_d IN LISTS _dirs)
  list(APPEND _flags "-I${_d}")
endforeach()
file(MAKE_DIRECTORY "${WORK}")

function(_probe header out_result out_error)
  file(WRITE "${WORK}/probe.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${COMPILER}" ${_flags} "${WORK}/probe.cpp" -o "${WORK}/probe.i"
    RESULT_VARIABLE _result ERROR_VARIABLE _error OUTPUT_QUIET)
  set(${out_result} ${_result} PARENT_SCOPE)
  set(${out_error} "${_error}" PARENT_SCOPE)
endfunction()

_probe("${OWN}" _result _error)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "The module's own header ${OWN} is not found with its include path:\n${_error}")
endif()
message(STATUS "found its own ${OWN}")

foreach(_header IN LISTS _above)
  _probe("${_header}" _result _error)
  if(_result EQUAL 0)
    message(FATAL_ERROR "${_header}, a header of a higher module, is visible to this module")
  endif()
  # The probe's own include must be the one missing, not one inside a header it did find.
  string(FIND "${_error}" "probe.cpp:1:10: fatal error: ${_header}: No such file or directory" _gcc)
  string(FIND "${_error}" "probe.cpp:1:10: fatal error: '${_header}' file not found" _clang)
  if(_gcc EQUAL -1 AND _clang EQUAL -1)
    message(FATAL_ERROR "The probe of ${_header} failed for another reason:\n${_error}")
  endif()
  message(STATUS "cannot see ${_header}")
endforeach()
