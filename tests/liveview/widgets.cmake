eklv_test(tst_celloverlays SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celloverlays.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_livecontrols SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_livecontrols.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_cameradrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameradrag.cpp LIBS eklv_liveview LABEL gui)
# The camera management page and its info panel against the local service (in-process, 127.0.0.1).
eklv_test(tst_managecamera SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_managecamera.cpp ${CMAKE_CURRENT_LIST_DIR}/ManageCameraSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
eklv_test(tst_camerainfo SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camerainfo.cpp ${CMAKE_CURRENT_LIST_DIR}/ManageCameraSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
# The camera cell in its grid against the local service (in-process, 127.0.0.1), scripted relay player.
eklv_test(tst_cameraview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameraview.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveViewSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../streaming/CamProcessFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
# A recording from a cell end to end: local service on 127.0.0.1, the simulated device SDK, ffmpeg.
eklv_test(tst_cameraviewrecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameraviewrecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../streaming/CamProcessFixture.h LIBS eklv_liveview eklv_fakeservice LABEL e2e)
# A real drag out of a cell (X server), cells opening against the local service (127.0.0.1).
eklv_test(tst_celldrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celldrag.cpp ${CMAKE_CURRENT_LIST_DIR}/../streaming/CamProcessFixture.h
  LIBS eklv_liveview eklv_fakeservice LABEL x11)
# Live video end to end: sign-in through the pages, the Home tab's grid through the simulated device
# SDK and the relay player against the local service.
eklv_test(tst_liveviewe2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liveviewe2e.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h LIBS eklv_app eklv_fakeservice LABEL e2e)
# Live streams through both roads, recordings and two sign-ins: run alone, not beside other heavy tests.
set_tests_properties(tst_liveviewe2e PROPERTIES RUN_SERIAL TRUE)
# The cells' delete icons on Xvfb under openbox: out of the task bar, owned by the grid's window, and
# drawn without a compositing manager (Xlib reads what the window manager publishes).
eklv_test(tst_celldeleteicon SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celldeleteicon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../streaming/CamProcessFixture.h LIBS eklv_liveview eklv_fakeservice eklv_testsupport_x11 LABEL x11)
# Recordings from single live whatever happens to their cell or grid meanwhile, and picture-in-picture,
# end to end: sign-in through the pages, both live roads against the local service. A dozen rows of a
# minute or more each on a busy machine: one process a row.
eklv_test(tst_liverecordinge2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liverecordinge2e.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h
  ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h LIBS eklv_app eklv_fakeservice LABEL e2e TIMEOUT 600 EACH_ROW)
# A recording from single live that meets a full disk (a file size limit), on both live roads, end to end.
eklv_test(tst_recordingfulldisk SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingfulldisk.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h
  ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h LIBS eklv_app eklv_fakeservice LABEL e2e TIMEOUT 600 EACH_ROW)
# A recording that runs when the session ends (sign-out, password change), in single live or in the
# picture-in-picture window, kept once, and no cell or camera process left for the next session.
eklv_test(tst_recordingsessionend SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingsessionend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h LIBS eklv_app eklv_fakeservice
  LABEL e2e TIMEOUT 600 EACH_ROW)
# A recording that runs when the service refuses the session: kept as one MP4 and one row before the
# program restarts (the relaunch counted), and a restart at once without a recording.
eklv_test(tst_recordingrestart SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingrestart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h LIBS eklv_app eklv_fakeservice
  LABEL e2e TIMEOUT 600 EACH_ROW)
# A recording whose stop is under way when the session ends (restart after a refused session, exit,
# sign-out), on both roads: each waits until it is kept as one MP4 and one row.
eklv_test(tst_recordingstopwait SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingstopwait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h
  ${CMAKE_CURRENT_LIST_DIR}/RelayDropPlayer.h LIBS eklv_app eklv_fakeservice
  LABEL e2e TIMEOUT 600 EACH_ROW)
# A recording that goes on in the picture-in-picture window, on a real X display under openbox where
# the cell's native window is made anew and the window manager's stacking is read (Xlib): sign-in
# through the pages, both live roads against the local service.
if(X11_FOUND)
  eklv_test(tst_piprecording SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_piprecording.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h
    ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h LIBS eklv_app eklv_fakeservice eklv_testsupport_x11 LABEL x11 TIMEOUT 600)
  # Both live roads, recordings and window changes on one X display: run alone, like the live e2e test.
  set_tests_properties(tst_piprecording PROPERTIES RUN_SERIAL TRUE)
endif()
# The session ends while the home section's place load still chooses its view: sign-in through the
# pages with the demo scenario against the local service.
eklv_test(tst_viewhandoffsession SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewhandoffsession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../account/SignInHarness.h LIBS eklv_app eklv_fakeservice LABEL e2e)
# The main window minimised and brought back with the cells' delete icons and the picture-in-picture
# window showing, under openbox on a real X display (Xlib plays the task bar): sign-in through the
# pages, both live roads against the local service.
if(X11_FOUND)
  eklv_test(tst_minimiseoverlays SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_minimiseoverlays.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h
    ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h LIBS eklv_app eklv_fakeservice eklv_testsupport_x11 LABEL x11 TIMEOUT 600)
  set_tests_properties(tst_minimiseoverlays PROPERTIES RUN_SERIAL TRUE)
endif()
# A relay recording whose stream drops before its first picture, with and without an earlier recording
# of the camera kept as its raw file, end to end: ends as not kept and touches nothing earlier.
eklv_test(tst_recordingstartdrop SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingstartdrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LiveE2E.h ${CMAKE_CURRENT_LIST_DIR}/LiveRecordingSession.h
  ${CMAKE_CURRENT_LIST_DIR}/RelayDropPlayer.h LIBS eklv_app eklv_fakeservice LABEL e2e TIMEOUT 600 EACH_ROW)
