eklv_test(tst_basewidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_basewidgets.cpp LIBS eklv_widgets LABEL gui)
eklv_test(tst_basicwidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_basicwidgets.cpp LIBS eklv_widgets LABEL gui)
