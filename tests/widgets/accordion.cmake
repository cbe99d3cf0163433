eklv_test(tst_accordion SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_accordion.cpp LIBS eklv_widgets LABEL gui)
