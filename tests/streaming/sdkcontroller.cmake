eklv_test(tst_sdkcontroller SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sdkcontroller.cpp LIBS eklv_streaming LABEL gui)
eklv_test(tst_sdkcontrollerplay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sdkcontrollerplay.cpp LIBS eklv_streaming LABEL gui)
eklv_test(tst_sdkplayback SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sdkplayback.cpp LIBS eklv_streaming LABEL unit)
