# The wall operating widget over the logic library's simulated decoders and the real wall view, on
# the offscreen platform: gestures become requests, answers change the view and the bindings.
nimbrel_qt_test(test_video_wall_operate SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_wall_operate.cpp
                LIBS NimbrelTVMatrix KeltoLogicSim Harlo VogGUISim vblSim)
set_tests_properties(test_video_wall_operate PROPERTIES TIMEOUT 180)
