# The moments filter panel and the month calendar list.
eklv_test(tst_momentsfilter SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentsfilter.cpp LIBS eklv_moments LABEL gui)
