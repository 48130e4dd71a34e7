# The composition canvas, its cells and records, and the TV-wall tree's drag text, without a logic
# library, driven by synthetic mouse events on the offscreen platform.
nimbrel_qt_test(test_composition SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_composition.cpp
                LIBS NimbrelTVMatrix VogGUISim)
