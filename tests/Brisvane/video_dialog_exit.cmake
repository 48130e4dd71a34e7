# The program's end with the page's video dialog still there (hidden, or playing a real clip):
# the dialog goes before the media library. No web-engine label: the sanitizer build runs it
# too, on the X server the window's page view needs.
nimbrel_qt_test(test_brisvane_video_dialog_exit SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_video_dialog_exit.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim)
target_include_directories(test_brisvane_video_dialog_exit PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
# In the sanitizer build memory errors end the run; leaks are not looked for: the web engine and
# the GL libraries it unloads leave blocks LeakSanitizer cannot attribute (as in the start-up loop).
set_tests_properties(test_brisvane_video_dialog_exit PROPERTIES TIMEOUT 240 ENVIRONMENT
    "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox;ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=0")
