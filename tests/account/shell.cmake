# The signed-in shell: company and place selection, the pop-ups and the lost-access pages against the
# local service (in-process, HTTPS on 127.0.0.1); the shell's stand-in screens come from tests/shell.
eklv_test(tst_companyselection
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_companyselection.cpp ${CMAKE_CURRENT_LIST_DIR}/ShellScenario.h
    ${CMAKE_CURRENT_LIST_DIR}/../shell/ShellStandIns.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
target_include_directories(tst_companyselection PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../shell)
eklv_test(tst_permissionpages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_permissionpages.cpp ${CMAKE_CURRENT_LIST_DIR}/ShellScenario.h
  LIBS eklv_account eklv_fakeservice LABEL gui)
eklv_test(tst_companypopups
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_companypopups.cpp ${CMAKE_CURRENT_LIST_DIR}/ShellScenario.h
  LIBS eklv_account eklv_fakeservice LABEL gui)
# End to end through the real widgets, with the demo scenario.
eklv_test(tst_signedinshell SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signedinshell.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
