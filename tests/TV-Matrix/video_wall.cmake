# The video-wall page's masks, password answer and tour timer, on the offscreen platform.
nimbrel_qt_test(test_video_wall SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_wall.cpp LIBS NimbrelModules)
