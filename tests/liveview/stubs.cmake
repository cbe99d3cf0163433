eklv_test(tst_liveviewservices SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liveviewservices.cpp LIBS eklv_liveview LABEL gui)
