eklv_test(tst_playercontrol SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_playercontrol.cpp LIBS eklv_widgets LABEL gui)
