# The benchmarks' signal guard: the started child or a verified descendant, never 0, -1 or a stranger.
eklv_test(tst_benchchildsignal SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_benchchildsignal.cpp
  ${CMAKE_SOURCE_DIR}/bench/BenchChildSignal.h LIBS Qt5::Core LABEL unit)
target_include_directories(tst_benchchildsignal PRIVATE ${CMAKE_SOURCE_DIR}/bench)
# The start-up benchmark itself on Xvfb, without and with a window manager (built with the bench).
find_package(X11)
if(X11_FOUND AND X11_Xdamage_FOUND)
  eklv_test(tst_startupbench SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startupbench.cpp LIBS Qt5::Core LABEL x11)
  add_dependencies(tst_startupbench eklv-startup-bench eklvcamera)
endif()
