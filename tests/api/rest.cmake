# The REST client against a scripted local peer over HTTP and HTTPS (cpp-httplib is built with TLS).
eklv_test(tst_restclient SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_restclient.cpp LIBS eklv_api PkgConfig::HTTPLIB LABEL unit)
# A reply's body to a file within its bounds, against hostile and plain local peers (127.0.0.1).
eklv_test(tst_replybody SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_replybody.cpp LIBS eklv_api PkgConfig::HTTPLIB LABEL unit)
