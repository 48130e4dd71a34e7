nimbrel_qt_test(test_maskregion SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_maskregion.cpp LIBS NimbrelFoundation)
