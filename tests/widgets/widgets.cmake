eklv_test(tst_basewidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_basewidgets.cpp LIBS eklv_widgets LABEL gui)
