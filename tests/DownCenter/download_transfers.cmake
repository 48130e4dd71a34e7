# The download jobs with their real transfer workers against the loopback server: signed file
# downloads, report workbooks, ZIP packages and pictures, stalls, cancels and the picture
# watermark for the page, on the offscreen platform.
nimbrel_qt_test(test_download_transfers SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_transfers.cpp
                LIBS NimbrelDownCenter VogGUISim vblSim)
# The program's own QImageReader::read() records what the client decodes, and its own recv() what
# the client reads: they are exported, so that the client's libraries bind to them.
target_link_options(test_download_transfers PRIVATE "LINKER:--export-dynamic-symbol=_ZN12QImageReader4readEv"
                    "LINKER:--export-dynamic-symbol=recv")
target_link_libraries(test_download_transfers PRIVATE ${CMAKE_DL_LIBS})
