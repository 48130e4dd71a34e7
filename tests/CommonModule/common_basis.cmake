nimbrel_qt_test(test_common_basis SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_common_basis.cpp LIBS NimbrelFoundation)
