# The page view with real pages in the embedded browser.
nimbrel_qt_test(test_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_browser.cpp ${CMAKE_CURRENT_LIST_DIR}/BrowserTestLog.h
    LIBS NimbrelWeb vblSim WEBENGINE)
