# The message ball's menu, on the offscreen platform.
nimbrel_qt_test(test_alarm_menu SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_alarm_menu.cpp LIBS NimbrelModules VogGUISim)
