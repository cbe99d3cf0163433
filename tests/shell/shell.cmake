eklv_test(tst_pageview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pageview.cpp LIBS eklv_shell LABEL gui)
eklv_test(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp LIBS eklv_app PkgConfig::HTTPLIB LABEL x11)
eklv_test(tst_uistate SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_uistate.cpp LIBS eklv_shell LABEL gui)
eklv_test(tst_navigator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigator.cpp LIBS eklv_shell LABEL gui)
eklv_test(tst_tabscreen SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tabscreen.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellStandIns.h
  LIBS eklv_shell LABEL gui)
eklv_test(tst_titlebar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_titlebar.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellStandIns.h
  LIBS eklv_shell LABEL gui)
eklv_test(tst_frameedges SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_frameedges.cpp LIBS eklv_shell LABEL unit)
# Window states, edge resizing and the title bar's bands under Xvfb with openbox; Xlib plays the task bar.
eklv_test(tst_windowstates SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_windowstates.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellStandIns.h
  LIBS eklv_shell eklv_testsupport_x11 LABEL x11)
# The maximise/restore button through minimising, task-bar activation and switching programs, under openbox.
eklv_test(tst_windowactivation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_windowactivation.cpp ${CMAKE_CURRENT_LIST_DIR}/../support/ShellStandIns.h
  LIBS eklv_shell eklv_testsupport_x11 LABEL x11)
