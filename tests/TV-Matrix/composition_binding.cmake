# The composition canvas over the logic library's simulated decoders: tree drops, binding rules,
# fusing bound screens, saving and editing a wall.
nimbrel_qt_test(test_composition_binding SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_composition_binding.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelTVMatrix KeltoLogicSim VogGUISim vblSim Harlo)
set_tests_properties(test_composition_binding PROPERTIES TIMEOUT 120)
