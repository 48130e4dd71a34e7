# The wall wizard reached through the real main window's video-wall page, composing a wall that
# reaches the simulated decoder, its memory and the local platform's decoder page.
nimbrel_qt_test(test_brisvane_wall_wizard SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_wall_wizard.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain NimbrelDevPlatform KeltoLogicSim VogGUISim WEBENGINE)
set_tests_properties(test_brisvane_wall_wizard PROPERTIES TIMEOUT 180)
