# The moment card, its player and control bar against the scripted device SDK.
eklv_test(tst_momentcard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentcard.cpp LIBS eklv_moments LABEL gui)
# Event clips end to end: the local service (in-process, 127.0.0.1) and the simulated SDK.
eklv_test(tst_momentclips SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentclips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_moments eklv_fakeservice LABEL e2e)
