# Batch device settings, the device web page, the clip player and the intercom program through
# the real main window and a scripted page: devices of a test map behind the media library
# stand-in, clips served by a loopback server, the stand-in intercom program of build/bin.
nimbrel_qt_test(test_brisvane_devices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_devices.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim ZentorSim VogGUISim vblSim xcb xcb-xtest WEBENGINE
                WINDOW_MANAGER clipArrowsLieOverThePlayer)
target_include_directories(test_brisvane_devices PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
add_dependencies(test_brisvane_devices Calvoro)
set_tests_properties(test_brisvane_devices test_brisvane_devices_wm PROPERTIES TIMEOUT 240)
