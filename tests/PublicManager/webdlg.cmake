# The web dialog with a real page in the embedded browser.
nimbrel_qt_test(tst_QWebDlg SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_QWebDlg.cpp LIBS NimbrelWeb vblSim WEBENGINE)
