# The preset handlers against the loopback https server and the media library stand-in (its
# simulated camera's presets), with clips made at run time.
nimbrel_qt_test(test_ptz_presets SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_presets.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_ptz_presets PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar
                           ${CMAKE_SOURCE_DIR}/tests/CommonModule)
set_tests_properties(test_ptz_presets PROPERTIES TIMEOUT 180)
