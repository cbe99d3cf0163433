# The local test server also speaks TLS (the library is built with it), to show that peers are verified.
eklv_test(tst_imageurl SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageurl.cpp LIBS eklv_api PkgConfig::HTTPLIB LABEL unit)
