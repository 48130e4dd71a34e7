# The common video play dialog on the offscreen platform: its bar, its slider, the clip cache and
# the downloads that fail, the dialog's navigation and its close, on clips made at run time.
nimbrel_qt_test(test_video_play SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_play.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelUICommonModule ZentorSim FluxarSim VogGUISim)
target_include_directories(test_video_play PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
