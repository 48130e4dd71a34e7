# The PTZ bar of a dock (offscreen): the pad's sectors, debounce and stops, and the pad steering a
# playing PTZ camera of the media library stand-in through the dock's handler chain.
nimbrel_qt_test(test_ptz_pad SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_pad.cpp ${CMAKE_SOURCE_DIR}/tests/PtzCtrl/PtzCameraStand.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_ptz_pad PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar ${CMAKE_SOURCE_DIR}/tests/PtzCtrl)
set_tests_properties(test_ptz_pad PROPERTIES TIMEOUT 120)
target_compile_definitions(test_ptz_pad PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
# The instant-replay bar's pixmap button (offscreen).
nimbrel_qt_test(test_pixmap_button SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_pixmap_button.cpp LIBS NimbrelModules)
