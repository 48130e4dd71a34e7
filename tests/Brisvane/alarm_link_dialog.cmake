# The alarm linkage dialog through the real main window and a scripted page: alarms opened from the
# message centre and from the ball with live video, a recording and pictures of a test map, the
# handling and the redeployment replies, a refused token refreshed at a loopback platform, the
# alarm page's own alarms, and logout; on an X server of its own, whose screen it reads back.
nimbrel_qt_test(test_brisvane_alarm_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_alarm_link.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim xcb WEBENGINE OWN_SCREEN)
target_include_directories(test_brisvane_alarm_link PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_alarm_link PROPERTIES TIMEOUT 240)
target_compile_definitions(test_brisvane_alarm_link PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
