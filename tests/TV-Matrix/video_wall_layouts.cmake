# The video-wall page's layout buttons and window tool bar over the logic library's simulated
# decoders and the real page, on the offscreen platform.
nimbrel_qt_test(test_video_wall_layouts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_wall_layouts.cpp
                LIBS NimbrelTVMatrix KeltoLogicSim Harlo VogGUISim vblSim)
set_tests_properties(test_video_wall_layouts PROPERTIES TIMEOUT 180)
