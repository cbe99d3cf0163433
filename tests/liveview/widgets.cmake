eklv_test(tst_celloverlays SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celloverlays.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_livecontrols SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_livecontrols.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_cameradrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameradrag.cpp LIBS eklv_liveview LABEL gui)
# The camera management page and its info panel against the local service (in-process, 127.0.0.1).
eklv_test(tst_managecamera SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_managecamera.cpp ${CMAKE_CURRENT_LIST_DIR}/ManageCameraSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
eklv_test(tst_camerainfo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camerainfo.cpp ${CMAKE_CURRENT_LIST_DIR}/ManageCameraSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
