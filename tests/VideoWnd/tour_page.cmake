# The tour screen end to end: a scripted page in the embedded browser exchanges the tour
# configuration with the live page, and tour steps through the hub drive real players on clips.
nimbrel_qt_test(test_tour_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_tour_page.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim WEBENGINE)
target_include_directories(test_tour_page PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_tour_page PROPERTIES TIMEOUT 240)
