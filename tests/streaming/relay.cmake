eklv_test(tst_recordfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordfile.cpp LIBS eklv_streaming LABEL unit)
eklv_test(tst_dsscontroller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dsscontroller.cpp LIBS eklv_streaming LABEL gui)
# The local HTTP server of the playback test: the distribution's compiled cpp-httplib.
pkg_check_modules(RELAY_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
eklv_test(tst_relayplayback SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_relayplayback.cpp
  LIBS eklv_streaming PkgConfig::RELAY_HTTPLIB LABEL gui)
