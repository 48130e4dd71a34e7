# The about page, the first-run guide and the permission-bound button.
nimbrel_qt_test(test_about_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_about_page.cpp LIBS NimbrelWeb)
target_compile_definitions(test_about_page PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
# The open-source statement in its own page view.
nimbrel_qt_test(test_open_source_statement SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_open_source_statement.cpp LIBS NimbrelWeb WEBENGINE)
