# The tests' own registration: a long run of rows split into one process a row.
eklv_test(tst_eachrow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_eachrow.cpp ${CMAKE_CURRENT_LIST_DIR}/AskedRow.h
  LIBS Qt5::Core LABEL unit EACH_ROW)
eklv_test(tst_eachrowglobal SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_eachrowglobal.cpp ${CMAKE_CURRENT_LIST_DIR}/AskedRow.h
  LIBS Qt5::Core LABEL unit EACH_ROW)
# The split itself, with rows it must refuse (a script of its own: every .cmake here is read as registration).
eklv_test_env(_env)
add_test(NAME tst_eachrow_listing
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:tst_eachrow> -DBASH=${EKLV_BASH}
          -DRUNNER=${CMAKE_SOURCE_DIR}/cmake/EklvRunRow.sh -DROWS=${CMAKE_SOURCE_DIR}/cmake/EklvTestRows.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/scripts/eachrow_listing.cmake)
set_tests_properties(tst_eachrow_listing PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${_env}" LABELS unit
  TIMEOUT 120)
