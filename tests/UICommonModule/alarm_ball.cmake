# The alarm message ball with its voice on a recording speech control, on the offscreen platform.
nimbrel_qt_test(test_alarm_ball SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_alarm_ball.cpp LIBS NimbrelModules VogGUISim)
# Its pictures are checked in the skin the build puts beside the program.
target_compile_definitions(test_alarm_ball PRIVATE NIMBREL_PROGRAM_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(test_alarm_ball NimbrelResources)
