# Instant replay of a live pane over recordings made at run time, the replay bar, and fish-eye
# dewarping of the inspection view's pane from the fish-eye panel (offscreen, real clips).
nimbrel_qt_test(test_instant_replay SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_instant_replay.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim)
target_include_directories(test_instant_replay PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_instant_replay PROPERTIES TIMEOUT 180)
