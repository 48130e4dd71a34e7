# The PTZ handler chains through the real media library stand-in with real clips: the acceptance
# table, the P2P login, and the direction movers against the loopback https server.
nimbrel_qt_test(test_ptz_chains SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_chains.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_ptz_chains PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar
                           ${CMAKE_SOURCE_DIR}/tests/CommonModule)
set_tests_properties(test_ptz_chains PROPERTIES TIMEOUT 180)
