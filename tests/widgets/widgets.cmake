eklv_test(tst_basewidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_basewidgets.cpp LIBS eklv_widgets LABEL gui)
eklv_test(tst_basicwidgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_basicwidgets.cpp LIBS eklv_widgets LABEL gui)
# The accepted-move branch needs a platform drag loop; the offscreen platform only refuses drags.
eklv_test(tst_dragdrop SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dragdrop.cpp LIBS eklv_widgets LABEL x11)
