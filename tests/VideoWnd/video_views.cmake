# Video views, the live page, the trace and inspection owners of playback views, the fish-eye
# panel and the heat-map composition, on the offscreen platform.
nimbrel_qt_test(test_video_views SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_views.cpp LIBS NimbrelModules)
nimbrel_qt_test(test_fish_eye SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fish_eye.cpp LIBS NimbrelModules)
