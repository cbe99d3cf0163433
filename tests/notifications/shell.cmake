# What the shell drives of the bell pop-up and the settings section.
eklv_test(tst_notificationshell SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notificationshell.cpp
  LIBS eklv_notifications PkgConfig::HTTPLIB LABEL gui)
# The bell pop-up, the inbox and letter view, and the support and about pages against the local service.
eklv_test(tst_bellpopup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bellpopup.cpp ${CMAKE_CURRENT_LIST_DIR}/NotificationService.h
  LIBS eklv_notifications eklv_fakeservice LABEL gui)
eklv_test(tst_inbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_inbox.cpp ${CMAKE_CURRENT_LIST_DIR}/NotificationService.h
  LIBS eklv_notifications eklv_fakeservice LABEL gui)
eklv_test(tst_settingpages SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settingpages.cpp ${CMAKE_CURRENT_LIST_DIR}/NotificationService.h
  LIBS eklv_notifications eklv_fakeservice LABEL gui)
# The bell pop-up's place on a real X display under openbox, through quick reopenings.
eklv_test(tst_bellplacement SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bellplacement.cpp ${CMAKE_CURRENT_LIST_DIR}/NotificationService.h
  LIBS eklv_notifications eklv_fakeservice eklv_testsupport_x11 LABEL x11)
