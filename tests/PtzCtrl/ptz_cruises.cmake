# The P2P cruise handler against the loopback https server and the media library stand-in's
# simulated camera cruises.
nimbrel_qt_test(test_ptz_cruises SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_cruises.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_ptz_cruises PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_ptz_cruises PROPERTIES TIMEOUT 180)
