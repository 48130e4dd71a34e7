# Live streams of a video view with real clips: opening and closing from the page, the stream
# status notices in a real page, the one fallback after a failed open, sound, talk, recording.
nimbrel_qt_test(test_live_streams SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_live_streams.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim WEBENGINE)
target_include_directories(test_live_streams PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_live_streams PROPERTIES TIMEOUT 240)
