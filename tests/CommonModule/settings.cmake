nimbrel_qt_test(test_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_settings.cpp LIBS NimbrelFoundation)
# The branding file the build puts beside the program is read as the client reads it.
target_compile_definitions(test_settings PRIVATE NIMBREL_PROGRAM_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(test_settings NimbrelResources)
