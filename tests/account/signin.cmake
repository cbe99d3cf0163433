# The sign-in screens end to end against the local service (in-process, HTTPS on 127.0.0.1).
eklv_test(tst_signin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signin.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
