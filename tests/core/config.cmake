eklv_test(tst_config SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_config.cpp LIBS eklv_core PkgConfig::HTTPLIB LABEL unit)
eklv_test(tst_logwriter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_logwriter.cpp LIBS eklv_core LABEL unit)
