# The wall wizard over the logic library's simulated decoders: its steps and their checks, the
# rows and columns dialog, the tree frame, the direct way and the wall-list entry's numbering.
nimbrel_qt_test(test_composition_wizard SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_composition_wizard.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelTVMatrix KeltoLogicSim VogGUISim vblSim Harlo)
set_tests_properties(test_composition_wizard PROPERTIES TIMEOUT 120)
target_compile_definitions(test_composition_wizard PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
