eklv_test(tst_scalefactor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scalefactor.cpp LIBS eklv_app LABEL unit)
