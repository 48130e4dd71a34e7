nimbrel_qt_test(test_signing SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_signing.cpp LIBS NimbrelFoundation)
