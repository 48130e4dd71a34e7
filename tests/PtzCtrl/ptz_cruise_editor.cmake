# The cruise editor, its rows and the cruise row's modify (offscreen): cruises composed on a playing
# PTZ camera of the media library stand-in, stored by the P2P cruise handler on the simulated camera
# and on the loopback https server.
nimbrel_qt_test(test_ptz_cruise_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_cruise_editor.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim)
target_include_directories(test_ptz_cruise_editor PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar
                           ${CMAKE_SOURCE_DIR}/tests/CommonModule)
set_tests_properties(test_ptz_cruise_editor PROPERTIES TIMEOUT 180)
