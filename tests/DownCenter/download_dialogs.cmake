# The download dialogs of the playback views and the names of downloaded recordings, on the
# offscreen platform.
nimbrel_qt_test(test_download_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_dialogs.cpp
                LIBS NimbrelDownCenter VogGUISim)
