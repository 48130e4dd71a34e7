# The download jobs with their real transfer workers against the loopback server: signed file
# downloads, report workbooks, ZIP packages and pictures, stalls, cancels and the picture
# watermark for the page, on the offscreen platform.
nimbrel_qt_test(test_download_transfers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_transfers.cpp
                LIBS NimbrelDownCenter VogGUISim)
# The program's own QImageReader::read() records what the client decodes: it is exported, so
# that the client's libraries bind to it.
target_link_options(test_download_transfers PRIVATE "LINKER:--export-dynamic-symbol=_ZN12QImageReader4readEv")
