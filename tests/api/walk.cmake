# Every endpoint once, in both account modes, through the real client classes against the local service
# started as its own executable.
eklv_test(tst_endpointwalk SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_endpointwalk.cpp LIBS eklv_api LABEL e2e)
add_dependencies(tst_endpointwalk eklv-fake-service)
