eklv_test(tst_recordingservices SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingservices.cpp LIBS eklv_recordings LABEL gui)
# The full-record screen end to end against the local service (in-process, 127.0.0.1) and the simulated SDK.
eklv_test(tst_fullrecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fullrecord.cpp ${CMAKE_CURRENT_LIST_DIR}/FullRecordScenario.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_recordings eklv_fakeservice LABEL e2e)
eklv_test(tst_sdkplayer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sdkplayer.cpp LIBS eklv_recordings LABEL gui)
# Downloads against the local service (in-process, 127.0.0.1), the scripted SDK and ffmpeg.
eklv_test(tst_recordingdownloads SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingdownloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_recordings eklv_fakeservice LABEL e2e)
# The record calendar's cells, presses and month header, and the record rows' highlight.
eklv_test(tst_recordwidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordwidgets.cpp LIBS eklv_recordings LABEL gui)
# The players against the mouse and the page's visibility, end to end against the local service.
eklv_test(tst_fullrecordplayback SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fullrecordplayback.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullRecordScenario.h ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h
  LIBS eklv_recordings eklv_fakeservice LABEL e2e)
# The download bar across a sign-out and a new sign-in, through the real window and page container.
eklv_test(tst_downloadbarsession SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_downloadbarsession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullRecordScenario.h ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SignedInWindow.h LIBS eklv_recordings eklv_fakeservice LABEL e2e)
# The recordings page's device logins across a sign-out and a new sign-in: sign-in through the pages,
# the simulated device SDK and the local service (127.0.0.1).
eklv_test(tst_recordingsignout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingsignout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingsE2E.h ${CMAKE_CURRENT_LIST_DIR}/FullRecordScenario.h ${CMAKE_CURRENT_LIST_DIR}/../liveview/LiveE2E.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
# The recordings page behind every page put in front of it: sign-in through the pages, the simulated
# device SDK and the local service (127.0.0.1).
eklv_test(tst_recordingsbehindpages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingsbehindpages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingsE2E.h ${CMAKE_CURRENT_LIST_DIR}/FullRecordScenario.h ${CMAKE_CURRENT_LIST_DIR}/../liveview/LiveE2E.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
