# One session end to end with the WebSocket channel: sign in, push, drop and reconnect, sign out.
eklv_test(tst_socketsession SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_socketsession.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
