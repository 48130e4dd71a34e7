# Split layouts: the store and its files, the grid editor, the thumbnail button and slider, and the
# custom layout dialog, on the offscreen platform; the shipped layout files are read from the sources.
nimbrel_qt_test(test_split_layouts SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_split_layouts.cpp
    LIBS NimbrelVideoWnd VogGUISim vblSim)
target_compile_definitions(test_split_layouts PRIVATE NIMBREL_PROGRAM_SOURCE_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
