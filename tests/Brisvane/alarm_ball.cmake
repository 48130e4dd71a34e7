# The message ball through the main window on a real page: a pushed alarm shown, spoken (to a
# recording speech control), opened from its line, summarised and silenced; its pixels over a light
# page and its timed return to the top on an X server of its own.
nimbrel_qt_test(test_brisvane_alarm_ball SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_alarm_ball.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain VogGUISim xcb WEBENGINE OWN_SCREEN
                WINDOW_MANAGER ballOverALightPageAndBackOnTop ballKeepsItsPlaceAcrossALogoutAndLogin)
target_compile_definitions(test_brisvane_alarm_ball PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
set_tests_properties(test_brisvane_alarm_ball test_brisvane_alarm_ball_wm PROPERTIES TIMEOUT 180)
