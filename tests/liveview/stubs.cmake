eklv_test(tst_liveviewservices SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_liveviewservices.cpp LIBS eklv_liveview LABEL gui)
# The view-mode loader against the local service (in-process, 127.0.0.1).
eklv_test(tst_viewmodeloader SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewmodeloader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
# The camera grid against the local service (in-process, 127.0.0.1).
eklv_test(tst_camgrid SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_camgrid.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveViewSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
# The home section's place load and views against the local service (in-process, 127.0.0.1).
eklv_test(tst_homesection SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_homesection.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveViewSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
# View entries freed while a queued selection, restore or save of them is on its way (in-process
# local service on 127.0.0.1).
eklv_test(tst_viewhandoff SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_viewhandoff.cpp ${CMAKE_CURRENT_LIST_DIR}/LiveViewSession.h
  ${CMAKE_CURRENT_LIST_DIR}/../support/SocketServiceFixture.h LIBS eklv_liveview eklv_fakeservice LABEL gui)
