# The generic exports: the Base64 JSON reply reader, clash-free file names, and folder exports
# from the loopback server with their progress dialog, on the offscreen platform.
nimbrel_qt_test(test_common_export SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_common_export.cpp
                LIBS NimbrelCommonExportManager VogGUISim)
