# The signed-in user's password-change dialog: its rules, and its request against the local service
# (in-process, 127.0.0.1) with the main window's sign-out and toasts.
eklv_test(tst_passworddialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_passworddialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h ${CMAKE_CURRENT_LIST_DIR}/../support/SignedInWindow.h
  LIBS eklv_account eklv_fakeservice LABEL gui)
