# Live video opened by a real page through the main window: the playback module's view plays a
# clip made at test time and tells the page how each stream fares.
nimbrel_qt_test(test_brisvane_live_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_live_video.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE)
target_include_directories(test_brisvane_live_video PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_live_video PROPERTIES TIMEOUT 240)
target_compile_definitions(test_brisvane_live_video PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
