# Playback opened by a real page through the main window, on recordings made at test time: the
# time bar's row, a double click that plays back, a skip across a gap, pause and speed.
nimbrel_qt_test(test_brisvane_playback SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_playback.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE)
target_include_directories(test_brisvane_playback PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_playback PROPERTIES TIMEOUT 240)
