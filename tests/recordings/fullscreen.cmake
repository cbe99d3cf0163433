# Both recording players' full screen under Xvfb with openbox, against the local service (127.0.0.1) and
# the simulated SDK; Xlib looks at what the X server shows.
find_package(X11 REQUIRED)
eklv_test(tst_recordingfullscreen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingfullscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullRecordScenario.h ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h
  LIBS eklv_recordings eklv_fakeservice X11::X11 LABEL x11)
