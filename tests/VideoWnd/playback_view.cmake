# The playback view's layouts and tool-bar modes, on the offscreen platform.
nimbrel_qt_test(test_playback_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playback_view.cpp LIBS NimbrelVideoWnd)
