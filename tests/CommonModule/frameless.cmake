# The frameless window helper, driven by synthetic mouse events on the offscreen platform.
nimbrel_qt_test(test_frameless SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_frameless.cpp LIBS NimbrelFoundation)
