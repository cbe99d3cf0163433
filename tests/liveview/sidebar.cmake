eklv_test(tst_sidebar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sidebar.cpp LIBS eklv_liveview eklv_fakeservice LABEL gui)
# The drag needs a platform drag loop; the offscreen platform only refuses drags.
eklv_test(tst_camrowdrag SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camrowdrag.cpp LIBS eklv_liveview LABEL x11)
