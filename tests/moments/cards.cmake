# The moment card, its player and control bar against the scripted device SDK.
eklv_test(tst_momentcard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_momentcard.cpp LIBS eklv_moments LABEL gui)
