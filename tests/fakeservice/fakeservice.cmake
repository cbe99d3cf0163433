# The local service: in-process (unit) and as its own executable (e2e).
eklv_test(tst_fakeservice SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fakeservice.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeServiceClient.h
  LIBS eklv_fakeservice Qt5::Network LABEL unit)
eklv_test(tst_fakeserviceprocess SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fakeserviceprocess.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeServiceClient.h
  LIBS Qt5::Network LABEL e2e)
add_dependencies(tst_fakeserviceprocess eklv-fake-service)
# The demo scenario's 16-camera place through the service's REST and WebSocket sides.
eklv_test(tst_demoscenario SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demoscenario.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeServiceClient.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_api eklv_fakeservice Qt5::Network LABEL unit)
# Relay clips served as live streams: segments that follow on, a sliding playlist.
eklv_test(tst_fakeliverelay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fakeliverelay.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeServiceClient.h
  LIBS eklv_fakeservice Qt5::Network LABEL unit)
# Every local peer, the service's and the tests' own, answers a request that comes long after its connection.
eklv_test(tst_peerpatience SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_peerpatience.cpp
  LIBS eklv_fakeservice Qt5::Network PkgConfig::HTTPLIB LABEL unit)
