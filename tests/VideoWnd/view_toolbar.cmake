# The view tool bar, the door-station bar, and the view's reactions to its panes and its bar
# (offscreen).
nimbrel_qt_test(test_view_toolbar SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_view_toolbar.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${VIDEO_PANES_CLIPS} LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_view_toolbar PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
add_dependencies(test_view_toolbar NimbrelTranslations)
target_compile_definitions(test_view_toolbar PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin"
    NIMBREL_LANGUAGE_DIR="${CMAKE_BINARY_DIR}/bin/Language/Language_en")
# The page told which pane is selected: a real page in the embedded browser, a real clip playing
# in one pane (X server).
nimbrel_qt_test(test_view_selection_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_view_selection_page.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${VIDEO_PANES_CLIPS}
                LIBS NimbrelModules FluxarSim WEBENGINE)
target_include_directories(test_view_selection_page PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_view_selection_page PROPERTIES TIMEOUT 180)
