# The REST client against a scripted local peer over HTTP and HTTPS (cpp-httplib is built with TLS).
eklv_test(tst_restclient SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_restclient.cpp LIBS eklv_api PkgConfig::HTTPLIB LABEL unit)
