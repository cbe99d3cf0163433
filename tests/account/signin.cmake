# The sign-in screens end to end against the local service (in-process, HTTPS on 127.0.0.1).
eklv_test(tst_signin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signin.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
eklv_test(tst_recovery SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recovery.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
eklv_test(tst_introupdate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_introupdate.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_account eklv_fakeservice LABEL e2e)
eklv_test(tst_loginpages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_loginpages.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_account eklv_fakeservice LABEL e2e)
eklv_test(tst_demosignin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demosignin.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
