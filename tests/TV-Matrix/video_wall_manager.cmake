# The wall manager over the logic library's simulated decoders: its files, its queued signals and
# the window bindings it keeps.
nimbrel_qt_test(test_video_wall_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_wall_manager.cpp
                LIBS NimbrelTVMatrix KeltoLogicSim Harlo vblSim)
set_tests_properties(test_video_wall_manager PROPERTIES TIMEOUT 120)
