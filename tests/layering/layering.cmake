# The module order is held twice: a scan of every include in src/, and the include path itself (each
# module sees its own folder and those of the modules it links, nothing else), shown by one probe per
# module that must not find a header of the module above it.
eklv_test(tst_includelayering SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_includelayering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IncludeLayering.cpp ${CMAKE_CURRENT_LIST_DIR}/IncludeLayering.h LIBS Qt5::Core LABEL unit)
string(REPLACE ";" "," _eklv_order "${EKLV_MODULES}")
set_property(TEST tst_includelayering APPEND PROPERTY ENVIRONMENT EKLV_MODULES=${_eklv_order})

# The first header of a module, named as the module's own include path names it.
function(eklv_first_header module out)
  file(GLOB_RECURSE _headers RELATIVE ${CMAKE_SOURCE_DIR}/src/${module} ${CMAKE_SOURCE_DIR}/src/${module}/*.h)
  list(SORT _headers)
  list(GET _headers 0 _first)
  set(${out} ${_first} PARENT_SCOPE)
endfunction()

list(LENGTH EKLV_MODULES _eklv_count)
math(EXPR _eklv_last "${_eklv_count} - 2")
foreach(_i RANGE ${_eklv_last})
  math(EXPR _j "${_i} + 1")
  list(GET EKLV_MODULES ${_i} _module)
  list(GET EKLV_MODULES ${_j} _above)
  eklv_first_header(${_module} _own_header)
  eklv_first_header(${_above} _above_header)
  # Both as the higher module's sources name it and from src/ (the path every module once had).
  add_test(NAME layering_probe_${_module} COMMAND ${CMAKE_COMMAND}
    -DCOMPILER=${CMAKE_CXX_COMPILER}
    "-DINCLUDES=$<JOIN:$<TARGET_PROPERTY:eklv_${_module},INCLUDE_DIRECTORIES>,|>"
    -DOWN=${_own_header} "-DABOVE=${_above_header}|${_above}/${_above_header}"
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/layering_probe_${_module}
    -P ${CMAKE_SOURCE_DIR}/cmake/EklvIncludeProbe.cmake)
  set_tests_properties(layering_probe_${_module} PROPERTIES LABELS unit)
endforeach()
