nimbrel_qt_test(test_envelope SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_envelope.cpp LIBS NimbrelWeb)
