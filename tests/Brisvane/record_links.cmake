# Record-linked views driven by a real page through the main window, on recordings made at test
# time: an order's channels played from its start or closed in a gap, and the video dialog.
nimbrel_qt_test(test_brisvane_record_links SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_record_links.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE)
target_include_directories(test_brisvane_record_links PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_record_links PROPERTIES TIMEOUT 240)
