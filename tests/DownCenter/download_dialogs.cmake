# The download dialogs of the playback views and the names of downloaded recordings, on the
# offscreen platform.
nimbrel_qt_test(test_download_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_dialogs.cpp
                LIBS NimbrelDownCenter VogGUISim)
target_compile_definitions(test_download_dialogs PRIVATE
    NIMBREL_LANGUAGE_DIR="${CMAKE_BINARY_DIR}/bin/Language/Language_en")
add_dependencies(test_download_dialogs NimbrelTranslations)
# The download centre's engine and lists on the media library stand-in, with recordings made at
# run time and a loopback platform for picture tasks, on the offscreen platform.
nimbrel_qt_test(test_download_centre SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_centre.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelDownCenter FluxarSim VogGUISim vblSim)
target_include_directories(test_download_centre PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
