# The alarm linkage dialog without its own page, on the offscreen platform.
nimbrel_qt_test(test_alarm_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_alarm_link.cpp LIBS NimbrelModules)
