# The record calendar row: its painted day strip, the month buttons and the pop-up's record marks,
# on the offscreen platform.
nimbrel_qt_test(test_calendar_bar SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_calendar_bar.cpp LIBS NimbrelVideoWnd)
