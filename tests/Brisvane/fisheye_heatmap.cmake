# Fish-eye heat maps end to end: a real page asks the main window for base pictures taken from a
# test clip by a hidden player, and for heat maps composed over them.
nimbrel_qt_test(test_fisheye_heatmap SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fisheye_heatmap.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim vblSim WEBENGINE)
target_include_directories(test_fisheye_heatmap PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_fisheye_heatmap PROPERTIES TIMEOUT 180)
