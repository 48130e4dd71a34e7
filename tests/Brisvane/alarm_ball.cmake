# The message ball through the main window on a real page: a pushed alarm shown, spoken (to a
# recording speech control), opened from its line, summarised and silenced.
nimbrel_qt_test(test_brisvane_alarm_ball SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_alarm_ball.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain VogGUISim WEBENGINE)
set_tests_properties(test_brisvane_alarm_ball PROPERTIES TIMEOUT 180)
