eklv_test(tst_translator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_translator.cpp LIBS eklv_api LABEL unit)
