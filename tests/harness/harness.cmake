# The tests' own registration: a long run of rows split into one process a row.
eklv_test(tst_eachrow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_eachrow.cpp LIBS Qt5::Core LABEL unit EACH_ROW)
