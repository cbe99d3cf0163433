eklv_test(tst_celloverlays SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_celloverlays.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_livecontrols SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_livecontrols.cpp LIBS eklv_liveview LABEL gui)
eklv_test(tst_cameradrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameradrag.cpp LIBS eklv_liveview LABEL gui)
# Live video end to end: sign-in through the pages, the Home tab's grid through the simulated device
# SDK and the relay player against the local service.
eklv_test(tst_liveviewe2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liveviewe2e.cpp LIBS eklv_app eklv_fakeservice LABEL e2e)
