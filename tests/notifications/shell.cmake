# What the shell drives of the bell pop-up and the settings section.
eklv_test(tst_notificationshell SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notificationshell.cpp
  LIBS eklv_notifications PkgConfig::HTTPLIB LABEL gui)
