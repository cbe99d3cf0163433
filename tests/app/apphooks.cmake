eklv_test(tst_apphooks SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_apphooks.cpp LIBS eklv_app LABEL gui)
