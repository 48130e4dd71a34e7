# Point-of-sale text on live panes: the library's text callback, the cover's rule and timer, and
# a real clip with a text track in the point-of-sale view.
nimbrel_qt_test(test_pos_cover SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pos_cover.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_pos_cover PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
target_compile_definitions(test_pos_cover PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
set_tests_properties(test_pos_cover PROPERTIES TIMEOUT 120)
