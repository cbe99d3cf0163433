eklv_test(tst_apirelay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_apirelay.cpp LIBS eklv_shell PkgConfig::HTTPLIB LABEL gui)
