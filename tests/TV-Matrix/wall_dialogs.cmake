# The video-wall page's window-number, scheme and screen switch dialogs on the offscreen platform;
# the screen switch over the logic library's simulated decoders.
nimbrel_qt_test(test_wall_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_dialogs.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelTVMatrix KeltoLogicSim VogGUISim vblSim Harlo)
set_tests_properties(test_wall_dialogs PROPERTIES TIMEOUT 120)
