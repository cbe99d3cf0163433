eklv_test(tst_layouthelpers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_layouthelpers.cpp LIBS eklv_widgets LABEL gui)
