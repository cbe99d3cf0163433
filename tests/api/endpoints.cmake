# Every URL builder in both account modes and every request body.
eklv_test(tst_endpoints SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_endpoints.cpp LIBS eklv_api LABEL unit)
