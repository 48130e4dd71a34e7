# The about page, the first-run guide and the permission-bound button.
nimbrel_qt_test(aboutpage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AboutPage.cpp LIBS NimbrelWeb)
# The open-source statement in its own page view.
nimbrel_qt_test(aboutpage_web SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_OpenSourceStatement.cpp LIBS NimbrelWeb WEBENGINE)
