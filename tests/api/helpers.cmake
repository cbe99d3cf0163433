# The free helpers of the service core, one topic each.
eklv_test(tst_lastview SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lastview.cpp LIBS eklv_api LABEL unit)
eklv_test(tst_sessionreset SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sessionreset.cpp LIBS eklv_api LABEL unit)
eklv_test(tst_pathnames SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pathnames.cpp LIBS eklv_api LABEL unit)
eklv_test(tst_notificationgroups SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_notificationgroups.cpp LIBS eklv_api LABEL unit)
eklv_test(tst_texthelpers SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_texthelpers.cpp LIBS eklv_api LABEL unit)
# Folders of our files owner-only, new files made without following a planted link.
eklv_test(tst_privatefolders SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_privatefolders.cpp LIBS eklv_api LABEL unit)
