# The wall view's geometry as tables, with no widget.
nimbrel_qt_test(test_wall_view_geometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_view_geometry.cpp
                LIBS NimbrelTVMatrix)
# The wall view facade and its graphics view, driven by synthetic mouse events on the offscreen
# platform, with the shipped skin's pictures.
nimbrel_qt_test(test_wall_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_view.cpp LIBS NimbrelTVMatrix vblSim)
target_compile_definitions(test_wall_view PRIVATE NIMBREL_SHIPPED_SKIN="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
# The multi-document wall view's arithmetic as tables, with no widget.
nimbrel_qt_test(test_wall_display_geometry SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_display_geometry.cpp
                LIBS NimbrelTVMatrix)
# The facade in mode 1: the multi-document wall view, its overview map and on-screen labels,
# driven by synthetic mouse and wheel events on the offscreen platform, with the shipped skin.
nimbrel_qt_test(test_wall_display SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_display.cpp LIBS NimbrelTVMatrix vblSim)
target_compile_definitions(test_wall_display PRIVATE NIMBREL_SHIPPED_SKIN="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
# The multi-document view's video areas on a real X server: a clip drawn by the media library.
nimbrel_qt_test(test_wall_display_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_wall_display_video.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelTVMatrix FluxarSim vblSim OWN_SCREEN)
target_include_directories(test_wall_display_video PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
target_compile_definitions(test_wall_display_video PRIVATE NIMBREL_SHIPPED_SKIN="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
set_tests_properties(test_wall_display_video PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 180)
