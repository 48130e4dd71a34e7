# The toast, the announcement dialog and the two kit dialog frames, on the offscreen platform.
nimbrel_qt_test(tst_NoticeDialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_NoticeDialogs.cpp LIBS NimbrelWeb)
