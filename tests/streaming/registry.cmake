eklv_test(tst_cameraregistry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameraregistry.cpp LIBS eklv_streaming LABEL unit)
eklv_test(tst_camprocess SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camprocess.cpp LIBS eklv_streaming LABEL gui)
# The camera process against the local service (REST and WebSocket on 127.0.0.1) with a scripted
# device SDK and relay player.
eklv_test(tst_camprocessflows SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camprocessflows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CamProcessFixture.h LIBS eklv_streaming eklv_fakeservice LABEL gui)
# End to end: local service on 127.0.0.1, simulated device SDK and the FFmpeg relay player. One process
# per row: whole, its rows took over 300 s together on a busy machine.
eklv_test(tst_camprocesse2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camprocesse2e.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CamProcessFixture.h LIBS eklv_streaming eklv_fakeservice LABEL e2e EACH_ROW)
# Capture and recording of a playing camera process, scripted device SDK and relay player.
eklv_test(tst_camprocessrecord SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camprocessrecord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CamProcessFixture.h LIBS eklv_streaming eklv_fakeservice LABEL gui)
