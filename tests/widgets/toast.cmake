# The toast window: lifecycle, push flag, pictures from a local HTTP peer.
eklv_test(tst_toast SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toast.cpp LIBS eklv_widgets PkgConfig::HTTPLIB LABEL gui)
