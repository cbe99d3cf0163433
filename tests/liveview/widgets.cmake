eklv_test(tst_celloverlays SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celloverlays.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_livecontrols SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_livecontrols.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_cameradrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameradrag.cpp LIBS eklv_liveview LABEL gui)
# The camera cell in its grid against the local service (in-process, 127.0.0.1), scripted relay player.
eklv_test(tst_cameraview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameraview.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveViewSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../streaming/CamProcessFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
# A recording from a cell end to end: local service on 127.0.0.1, the simulated device SDK, ffmpeg.
eklv_test(tst_cameraviewrecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameraviewrecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../streaming/CamProcessFixture.h LIBS eklv_liveview eklv_fakeservice LABEL e2e)
# Live video end to end: sign-in through the pages, the Home tab's grid through the simulated device
# SDK and the relay player against the local service.
eklv_test(tst_liveviewe2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liveviewe2e.cpp LIBS eklv_app eklv_fakeservice LABEL e2e)
