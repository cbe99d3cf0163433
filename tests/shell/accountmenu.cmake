# The account menu from the title bar: its rows, the keep-login switch, sign-out against the local service
# (in-process, 127.0.0.1) and the password entry through the shell's hook.
eklv_test(tst_accountmenu SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_accountmenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h ${CMAKE_CURRENT_LIST_DIR}/../support/SignedInWindow.h
  LIBS eklv_shell eklv_fakeservice LABEL gui)
