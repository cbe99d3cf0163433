eklv_test(tst_scalefactor SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_scalefactor.cpp LIBS eklv_app LABEL unit)
eklv_test(tst_instancelock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_instancelock.cpp LIBS eklv_app LABEL unit)
eklv_test(tst_singleinstance SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_singleinstance.cpp LIBS Qt5::Core LABEL e2e)
add_dependencies(tst_singleinstance eklvcamera)
# The real program started twice under Xvfb: the database made at the first start, left alone by the next.
eklv_test(tst_freshstart SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_freshstart.cpp LIBS Qt5::Network Qt5::Sql LABEL x11)
add_dependencies(tst_freshstart eklvcamera)
# Start-up footprint: needs Xlib to see the program's window.
find_package(X11)
if(X11_FOUND)
  eklv_test(tst_startupfootprint SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startupfootprint.cpp
    LIBS Qt5::Core X11::X11 LABEL x11)
  add_dependencies(tst_startupfootprint eklvcamera)
endif()
