# Playback in the playback view on segments made at run time: the start call, the reopen rule,
# the skips, empty answers, failing segments and player notices on the GUI thread.
nimbrel_qt_test(test_playback_control SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playback_control.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelVideoWnd FluxarSim vblSim VogGUISim)
target_include_directories(test_playback_control PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_playback_control PROPERTIES TIMEOUT 180)
