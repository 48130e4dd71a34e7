nimbrel_qt_test(test_https_request_factory SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_https_request_factory.cpp
    LIBS NimbrelFoundation)
