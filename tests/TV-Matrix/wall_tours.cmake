# The wall tour manager with the real tour engine in message mode, the real operating widget and
# the logic library's simulated decoders: tasks become the windows' source lists on the decoder.
nimbrel_qt_test(test_wall_tours SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_tours.cpp
                LIBS NimbrelTVMatrix KeltoLogicSim Harlo VogGUISim vblSim)
set_tests_properties(test_wall_tours PROPERTIES TIMEOUT 120)
