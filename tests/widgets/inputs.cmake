eklv_test(tst_inputs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inputs.cpp LIBS eklv_widgets LABEL x11)
