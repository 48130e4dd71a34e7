# Panes of the video views: grid, gestures, surface, overlays and digital zoom (offscreen), and
# the panes with real clips drawn by the media library into their windows (X server).
set(VIDEO_PANES_CLIPS ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h)
nimbrel_qt_test(test_video_panes SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_panes.cpp
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${VIDEO_PANES_CLIPS}
                LIBS NimbrelModules FluxarSim vblSim)
target_include_directories(test_video_panes PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
target_compile_definitions(test_video_panes PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
set_tests_properties(test_video_panes PROPERTIES TIMEOUT 120)
nimbrel_qt_test(test_video_panes_x11 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_panes_x11.cpp
                ${CMAKE_CURRENT_LIST_DIR}/X11Probe.cpp ${CMAKE_CURRENT_LIST_DIR}/X11Probe.h
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h ${VIDEO_PANES_CLIPS}
                LIBS NimbrelModules FluxarSim OWN_SCREEN)
target_include_directories(test_video_panes_x11 PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
target_compile_definitions(test_video_panes_x11 PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
find_package(X11 REQUIRED)
target_link_libraries(test_video_panes_x11 PRIVATE X11::X11)
set_tests_properties(test_video_panes_x11 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 180)
# The panes at a fractional scale factor (125 %), on an X server of their own: nothing of the
# window beneath shows between their native surfaces and the widgets around them.
nimbrel_qt_test(test_video_panes_scaled SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_video_panes_scaled.cpp
                ${CMAKE_CURRENT_LIST_DIR}/X11Probe.cpp ${CMAKE_CURRENT_LIST_DIR}/X11Probe.h
                ${CMAKE_CURRENT_LIST_DIR}/SplitLayoutFixture.h
                LIBS NimbrelModules FluxarSim OWN_SCREEN)
target_link_libraries(test_video_panes_scaled PRIVATE X11::X11)
set_tests_properties(test_video_panes_scaled PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=1.25" TIMEOUT 120)
