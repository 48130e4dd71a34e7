nimbrel_qt_test(test_errorcodes
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_errorcodes.cpp ${CMAKE_CURRENT_LIST_DIR}/data/errorcodes.qrc
    LIBS NimbrelFoundation)
