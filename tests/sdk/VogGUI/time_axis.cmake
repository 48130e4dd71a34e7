# The kit's time axis and date calendar, driven by synthetic mouse sequences.
nimbrel_qt_test(test_time_axis SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_time_axis.cpp LIBS VogGUI)
