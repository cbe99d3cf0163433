# The local test server also speaks TLS (the library is built with it), to show that peers are verified.
eklv_test(tst_imageurl SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_imageurl.cpp LIBS eklv_api PkgConfig::HTTPLIB LABEL unit)
# The picture road's own HTTP reader against raw local peers (127.0.0.1) that answer in every shape.
eklv_test(tst_boundedget SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_boundedget.cpp LIBS eklv_api LABEL unit)
