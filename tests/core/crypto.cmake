eklv_test(tst_rncryptor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_rncryptor.cpp LIBS eklv_core LABEL unit)
