# The web dialog with a real page in the embedded browser.
nimbrel_qt_test(test_web_dlg SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_web_dlg.cpp LIBS NimbrelWeb vblSim WEBENGINE)
