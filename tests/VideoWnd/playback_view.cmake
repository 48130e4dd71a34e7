# The playback view's layouts, tool-bar modes and buttons, calendar picks and record links, on the
# offscreen platform.
nimbrel_qt_test(test_playback_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playback_view.cpp LIBS NimbrelVideoWnd VogGUISim)
