# Download centre, export dialogs, download threads, picture watermark and the common export
# manager, on the offscreen platform.
nimbrel_qt_test(test_downloads SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_downloads.cpp LIBS NimbrelModules VogGUISim)
