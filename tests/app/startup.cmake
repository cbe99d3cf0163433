eklv_test(tst_scalefactor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scalefactor.cpp LIBS eklv_app LABEL unit)
eklv_test(tst_singleinstance SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_singleinstance.cpp LIBS Qt5::Core LABEL e2e)
add_dependencies(tst_singleinstance eklvcamera)
