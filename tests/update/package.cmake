nimbrel_qt_test(test_update_package SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_update_package.cpp
                LIBS UpdateCore update_test_fixtures)
