# File names and addresses that come from a page: the safe file name and the platform-origin check.
nimbrel_qt_test(test_untrusted_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_untrusted_input.cpp LIBS NimbrelFoundation)
