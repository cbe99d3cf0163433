eklv_test(tst_settingsstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settingsstore.cpp LIBS eklv_core LABEL unit)
