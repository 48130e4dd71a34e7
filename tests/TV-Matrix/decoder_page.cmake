# The decoder page over the logic library's simulated decoders, with a real page view (web engine,
# under Xvfb): synchronisation, page ids, the operations' state table, the table's cells.
nimbrel_qt_test(test_decoder_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_decoder_page.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelModules NimbrelWeb KeltoLogicSim VogGUISim vblSim Harlo WEBENGINE)
target_compile_definitions(test_decoder_page PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin"
    NIMBREL_LANGUAGE_DIR="${CMAKE_BINARY_DIR}/bin/Language/Language_en")
add_dependencies(test_decoder_page NimbrelTranslations)
set_tests_properties(test_decoder_page PROPERTIES TIMEOUT 240)
