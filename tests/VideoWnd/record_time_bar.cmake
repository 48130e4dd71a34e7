# The record time bar of playback views and its calendar row, on the offscreen platform.
nimbrel_qt_test(test_record_time_bar SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_record_time_bar.cpp LIBS NimbrelVideoWnd)
