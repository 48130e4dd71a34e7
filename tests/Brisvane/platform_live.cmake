# The local platform's own pages in the main window on a real X server: the live menu shows the
# client's pane grid over the page's view area and "Open live" plays the demo channel there.
nimbrel_qt_test(test_brisvane_platform_live SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_platform_live.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain NimbrelDevPlatform FluxarSim VogGUISim WEBENGINE OWN_SCREEN)
target_include_directories(test_brisvane_platform_live PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_platform_live PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 240)
target_compile_definitions(test_brisvane_platform_live PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
