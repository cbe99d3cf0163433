# Exit and sign-out from the main window against the local service (in-process, 127.0.0.1).
eklv_test(tst_sessionend SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sessionend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h
  LIBS eklv_shell eklv_fakeservice LABEL gui)
