# Page-traffic logging, once with the page debug switch off and once with it on.
nimbrel_qt_test(tst_PageLog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PageLog.cpp ${CMAKE_CURRENT_LIST_DIR}/BrowserTestLog.h
    LIBS NimbrelWeb vblSim WEBENGINE)
add_test(NAME tst_PageLog_WebDebug COMMAND tst_PageLog)
set_tests_properties(tst_PageLog_WebDebug PROPERTIES LABELS webengine ENVIRONMENT
    "QT_QPA_PLATFORM=xcb;QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox;NIMBREL_TEST_WEB_DEBUG=1")
