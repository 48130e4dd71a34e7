# The intercom process object's socket and settings, on the offscreen platform.
nimbrel_qt_test(test_calvoro SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_calvoro.cpp LIBS NimbrelModules)
