# The client's English: the repository's translation file against the texts of the sources, and
# the built translation as the client loads it.
find_package(Qt5LinguistTools REQUIRED)
nimbrel_qt_test(test_brisvane_translations SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_translations.cpp
                LIBS NimbrelMain)
add_dependencies(test_brisvane_translations NimbrelTranslations)
target_compile_definitions(test_brisvane_translations PRIVATE
    NIMBREL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NIMBREL_LANGUAGE_DIR="${CMAKE_BINARY_DIR}/bin/Language/Language_en"
    NIMBREL_LUPDATE="$<TARGET_FILE:Qt5::lupdate>")
