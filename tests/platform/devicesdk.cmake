eklv_test(tst_devicesdk SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_devicesdk.cpp LIBS eklv_platform LABEL unit)
eklv_test(tst_simulatedsdkplay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_simulatedsdkplay.cpp LIBS eklv_platform LABEL gui)
eklv_test(tst_demodevices SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demodevices.cpp LIBS eklv_platform LABEL e2e TIMEOUT 900)
add_dependencies(tst_demodevices eklv-fake-service)
