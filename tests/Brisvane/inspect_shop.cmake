# Shop inspection and the door-station preview through the real main window on a scripted page:
# captures, a 15-second recording uploaded to loopback servers, paging, appraisal and custom
# messages, and the door station playing in its panel.
nimbrel_qt_test(test_brisvane_inspect_shop SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_inspect_shop.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim vblSim WEBENGINE)
target_include_directories(test_brisvane_inspect_shop PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_inspect_shop PROPERTIES TIMEOUT 240)
target_compile_definitions(test_brisvane_inspect_shop PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
