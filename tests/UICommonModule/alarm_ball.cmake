# The alarm message ball, on the offscreen platform.
nimbrel_qt_test(test_alarm_ball SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_alarm_ball.cpp LIBS NimbrelModules VogGUISim)
