# Pushed notifications at the main window: home reload, toast and bell by type group.
eklv_test(tst_pushevents SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_pushevents.cpp LIBS eklv_shell LABEL gui)
