# The moments screen's day choice and paging against scripted replies on 127.0.0.1.
eklv_test(tst_momentspaging SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentspaging.cpp
  LIBS eklv_moments PkgConfig::HTTPLIB LABEL gui)
