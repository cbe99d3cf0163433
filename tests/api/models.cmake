# Service records and the response envelope.
eklv_test(tst_models SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_models.cpp LIBS eklv_api LABEL unit)
