# The PTZ dock, on the offscreen platform.
nimbrel_qt_test(test_ptz_dock SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_dock.cpp LIBS NimbrelModules)
