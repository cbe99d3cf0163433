# The WebSocket channel against the local service's WebSocket side (in-process, 127.0.0.1).
eklv_test(tst_socketchannel SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_socketchannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h
  LIBS eklv_api eklv_fakeservice LABEL unit)
# The channel against a hostile service: plain ws for https, oversized messages, item and ping bounds.
eklv_test(tst_sockethostile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sockethostile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h
  LIBS eklv_api eklv_fakeservice LABEL unit)
# The channel's opening against peers that answer it badly (endless lines, silence), ws and wss.
eklv_test(tst_sockethandshake SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sockethandshake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h ${CMAKE_CURRENT_LIST_DIR}/../support/HostileSocketPeer.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/PeakMemory.h
  LIBS eklv_api eklv_fakeservice LABEL unit)
