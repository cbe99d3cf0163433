eklv_test(tst_recordingservices SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingservices.cpp LIBS eklv_recordings LABEL gui)
