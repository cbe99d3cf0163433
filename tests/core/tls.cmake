# The fake service's certificate code makes the test CAs.
eklv_test(tst_tlstrust SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tlstrust.cpp LIBS eklv_core eklv_fakeservice LABEL unit)
