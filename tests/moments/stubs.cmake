# What the tab screen and sign-out call of the moments screen; REST against a scripted local peer.
eklv_test(tst_momentsservices SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentsservices.cpp
  LIBS eklv_moments PkgConfig::HTTPLIB LABEL gui)
