# Downloads and the cloud player against hostile and plain local peers (127.0.0.1): bounds and files.
eklv_test(tst_recordingbounds SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_recordingbounds.cpp
  LIBS eklv_recordings PkgConfig::HTTPLIB LABEL gui)
