eklv_test(tst_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dialog.cpp LIBS eklv_widgets LABEL gui)
