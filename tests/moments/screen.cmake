# The moments screen end to end against the local service (in-process, 127.0.0.1) and seeded local rows.
eklv_test(tst_momentsscreen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentsscreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_moments eklv_fakeservice LABEL e2e)
