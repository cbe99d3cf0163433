# The shared free helpers of the service core.
eklv_test(tst_freehelpers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_freehelpers.cpp LIBS eklv_api LABEL unit)
