eklv_test(tst_recordfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordfile.cpp LIBS eklv_streaming LABEL unit)
eklv_test(tst_dsscontroller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dsscontroller.cpp LIBS eklv_streaming LABEL gui)
eklv_test(tst_relayplayback SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_relayplayback.cpp
  LIBS eklv_streaming PkgConfig::HTTPLIB LABEL gui)
eklv_test(tst_relaytls SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_relaytls.cpp LIBS eklv_streaming eklv_fakeservice LABEL gui)
# Recordings, captures and downloads are made owner-only by every writer (SDK, relay player, capture,
# conversion).
eklv_test(tst_privatefiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_privatefiles.cpp
  LIBS eklv_streaming PkgConfig::HTTPLIB LABEL gui)
