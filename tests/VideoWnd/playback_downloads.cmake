# Downloads from the playback view: the size of a range, the download menu, a range cut on the time
# bar reaching the download centre and the file dialog filled by a query of recordings made at run
# time.
nimbrel_qt_test(test_playback_downloads SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_playback_downloads.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelVideoWnd FluxarSim VogGUISim)
target_include_directories(test_playback_downloads PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_playback_downloads PROPERTIES TIMEOUT 180)
