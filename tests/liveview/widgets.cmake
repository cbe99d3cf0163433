eklv_test(tst_celloverlays SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celloverlays.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_livecontrols SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_livecontrols.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_cameradrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameradrag.cpp LIBS eklv_liveview LABEL gui)
