# The video-wall page on the offscreen platform: its masks, password answer and tour timer, then
# the page over the logic library's simulated matrix decoder: selection, binding with the
# password prompt, schemes, a disabled wall and a decoder going off line.
nimbrel_qt_test(test_video_wall SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_wall.cpp
                LIBS NimbrelModules KeltoLogicSim Harlo VogGUISim vblSim)
set_tests_properties(test_video_wall PROPERTIES TIMEOUT 180)
