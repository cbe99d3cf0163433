eklv_test(tst_database SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_database.cpp LIBS eklv_core LABEL unit)
eklv_test(tst_usermoment SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_usermoment.cpp LIBS eklv_core LABEL unit)
eklv_test(tst_viewmode SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewmode.cpp LIBS eklv_core LABEL unit)
