# The widget kit's skin files, style sheets, text and spare-copy helpers, tables and small
# widgets, on the offscreen platform.
nimbrel_qt_test(test_kit_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kit_files.cpp LIBS NimbrelUICommonModule)
nimbrel_qt_test(test_kit_widgets SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kit_widgets.cpp LIBS NimbrelUICommonModule)
