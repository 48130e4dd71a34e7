# The kit's waiting dialog over a GIF made at test time, on the offscreen platform.
nimbrel_qt_test(test_waiting_widget SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_waiting_widget.cpp
                LIBS NimbrelUICommonModule vblSim)
