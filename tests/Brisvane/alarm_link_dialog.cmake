# The alarm linkage dialog through the real main window and a scripted page, in English: alarms
# opened from the message centre and from the ball with live video, a recording and pictures of a
# test map, the handling and the redeployment replies, a refused token refreshed at a loopback
# platform, the alarm page's own alarms, and logout; the dialog's size, maximise and restore, and
# the place and size it puts back when the window system reports others, also under a window
# manager; on an X server of its own, whose screen it reads back.
nimbrel_qt_test(test_brisvane_alarm_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_alarm_link.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim xcb WEBENGINE OWN_SCREEN
                WINDOW_MANAGER opensAtItsOwnSizeAndDrawsNoPictureStretchedWide
                closedMaximisedOpensMaximisedAndOnePressRestores
                aReportedGeometryNotItsOwnIsPutBack)
target_include_directories(test_brisvane_alarm_link PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_alarm_link test_brisvane_alarm_link_wm PROPERTIES TIMEOUT 240)
add_dependencies(test_brisvane_alarm_link NimbrelTranslations)
target_compile_definitions(test_brisvane_alarm_link PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane"
    NIMBREL_LANGUAGE_DIR="${CMAKE_BINARY_DIR}/bin/Language/Language_en")
