eklv_test(tst_mediastream SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mediastream.cpp LIBS eklv_platform PkgConfig::HTTPLIB LABEL gui)
# Recorded files keep their own clock, as the on-camera player plays them.
eklv_test(tst_mediastreamclock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mediastreamclock.cpp LIBS eklv_platform LABEL gui)
eklv_test(tst_videowindowregistry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_videowindowregistry.cpp LIBS eklv_platform LABEL gui)
eklv_test(tst_framescaler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_framescaler.cpp LIBS eklv_platform LABEL unit)
# A live relay through its segment changes, from the local service.
eklv_test(tst_relaysegments SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_relaysegments.cpp LIBS eklv_platform eklv_fakeservice LABEL unit)
