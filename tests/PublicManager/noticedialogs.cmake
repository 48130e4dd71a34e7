# The toast, the announcement dialog and the two kit dialog frames, on the offscreen platform.
nimbrel_qt_test(test_notice_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_notice_dialogs.cpp LIBS NimbrelWeb)
