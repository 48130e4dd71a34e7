# The PTZ dock with its bar and panel, the account dialog and the search box (offscreen), driving
# the PTZ cameras of the media library stand-in with real clips.
nimbrel_qt_test(test_ptz_panel SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_panel.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim)
target_include_directories(test_ptz_panel PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_ptz_panel PROPERTIES TIMEOUT 180)
target_compile_definitions(test_ptz_panel PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
# The refused device account through a real page in the embedded browser (X server).
nimbrel_qt_test(test_ptz_account_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_account_page.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim WEBENGINE)
target_include_directories(test_ptz_account_page PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_ptz_account_page PROPERTIES TIMEOUT 240)
# The panel's preset and cruise lists and the cruise row (offscreen), against a playing PTZ camera
# of the media library stand-in.
nimbrel_qt_test(test_ptz_lists SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_lists.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelModules FluxarSim vblSim VogGUISim)
target_include_directories(test_ptz_lists PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_ptz_lists PROPERTIES TIMEOUT 180)
