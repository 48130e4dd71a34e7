# The tour's manager, plan bar and hub, and the live page's bars and tour reactions, on the
# offscreen platform.
nimbrel_qt_test(test_circle_display SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_circle_display.cpp
                ${CMAKE_SOURCE_DIR}/tests/VideoWnd/SplitLayoutFixture.h LIBS NimbrelModules VogGUISim vblSim)
target_include_directories(test_circle_display PRIVATE ${CMAKE_SOURCE_DIR}/tests/VideoWnd)
