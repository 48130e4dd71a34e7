# The page view with real pages in the embedded browser.
nimbrel_qt_test(tst_Browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_Browser.cpp ${CMAKE_CURRENT_LIST_DIR}/BrowserTestLog.h
    LIBS NimbrelWeb vblSim WEBENGINE)
