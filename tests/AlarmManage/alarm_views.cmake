# The alarm's live and record views on real clips: the token refresh against a loopback platform
# (the simulated cloud refuses the map's "rejectTokens"), the one fall-back, the record search and
# playback from the alarm moment, pause and resume, and the download request.
nimbrel_qt_test(test_alarm_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_alarm_views.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim)
target_include_directories(test_alarm_views PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar ${CMAKE_SOURCE_DIR}/tests/VideoWnd)
set_tests_properties(test_alarm_views PROPERTIES TIMEOUT 240)
