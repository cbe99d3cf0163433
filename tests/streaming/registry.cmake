eklv_test(tst_cameraregistry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_cameraregistry.cpp LIBS eklv_streaming LABEL unit)
eklv_test(tst_camprocess SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camprocess.cpp LIBS eklv_streaming LABEL gui)
