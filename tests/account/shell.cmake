# The signed-in tab screen with the real pop-ups against the local service (in-process, HTTPS on
# 127.0.0.1) and the shell's stand-in screens.
function(eklv_tabscreen_test name)
  eklv_test(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellScenario.h
      ${CMAKE_CURRENT_LIST_DIR}/TabScreenFixture.h ${CMAKE_CURRENT_LIST_DIR}/../support/ShellStandIns.h
    LIBS eklv_app eklv_fakeservice LABEL e2e)
endfunction()

# Company and place selection, the pop-ups and the lost-access pages.
eklv_tabscreen_test(tst_companyselection)
eklv_test(tst_permissionpages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_permissionpages.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellScenario.h
  LIBS eklv_account eklv_fakeservice LABEL gui)
eklv_test(tst_companypopups
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_companypopups.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellScenario.h
  LIBS eklv_account eklv_fakeservice LABEL gui)
# End to end through the real widgets, with the demo scenario.
eklv_test(tst_signedinshell SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_signedinshell.cpp ${CMAKE_CURRENT_LIST_DIR}/SignInHarness.h
  LIBS eklv_app eklv_fakeservice LABEL e2e)
# Opening a notification from a toast or the bell list, the bell's unread state and the toast's
# company check.
eklv_tabscreen_test(tst_opennotification)
# Lost access at the tab screen: the bell, the save question, denied cameras per screen.
eklv_tabscreen_test(tst_accessevents)
# A click on a capture toast in each phase of the toast opens Moments on the capture.
eklv_tabscreen_test(tst_capturetoastclick)
