# The about page, the first-run guide and the permission-bound button.
nimbrel_qt_test(test_about_page SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_about_page.cpp LIBS NimbrelWeb)
target_compile_definitions(test_about_page PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
# The open-source statement in its own page view, also the one the build puts beside the program.
nimbrel_qt_test(test_open_source_statement SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_open_source_statement.cpp LIBS NimbrelWeb WEBENGINE)
target_compile_definitions(test_open_source_statement PRIVATE
    NIMBREL_SHIPPED_STATEMENT="${CMAKE_BINARY_DIR}/bin/OpenSourceStatement.html")
add_dependencies(test_open_source_statement NimbrelOpenSourceStatement)
