# The video-wall page's wall cards over the logic library's simulated decoders: the record the
# composition dialog gets, the cards' buttons and clicks, and the strip's lookups.
nimbrel_qt_test(test_wall_thumbnails SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_thumbnails.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelTVMatrix KeltoLogicSim VogGUISim vblSim Harlo)
set_tests_properties(test_wall_thumbnails PROPERTIES TIMEOUT 120)
target_compile_definitions(test_wall_thumbnails PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
