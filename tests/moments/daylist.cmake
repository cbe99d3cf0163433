# The day list of moments: rows, cards, thumbnails, paging, local rows, the notification's event, autoplay.
eklv_test(tst_momentsdaylist SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentsdaylist.cpp
  LIBS eklv_moments PkgConfig::HTTPLIB LABEL gui)
