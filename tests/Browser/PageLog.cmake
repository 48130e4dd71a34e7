# Page-traffic logging, once with the page debug switch off and once with it on.
nimbrel_qt_test(test_page_log SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_page_log.cpp ${CMAKE_CURRENT_LIST_DIR}/BrowserTestLog.h
    LIBS NimbrelWeb vblSim WEBENGINE)
add_test(NAME test_page_log_web_debug COMMAND test_page_log)
set_tests_properties(test_page_log_web_debug PROPERTIES LABELS webengine ENVIRONMENT
    "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox;NIMBREL_TEST_WEB_DEBUG=1")
