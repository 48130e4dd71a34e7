# The kit's table and tree views, their delegate, the search box, the dialog with standard buttons,
# the line edit's error state and the message box's buttons, on the offscreen platform.
nimbrel_qt_test(test_voggui_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_voggui_views.cpp LIBS VogGUISim)
