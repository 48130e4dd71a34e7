nimbrel_qt_test(test_session_permissions
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_session_permissions.cpp
    LIBS NimbrelFoundation)
