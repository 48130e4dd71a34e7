# The widget kit in the real main window on a copy of the shipped skin, on a real X server.
nimbrel_qt_test(test_kit_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_kit_window.cpp
                ${CMAKE_SOURCE_DIR}/tests/Brisvane/BrisvaneTestAccess.h ${CMAKE_SOURCE_DIR}/tests/Brisvane/PageWindowFixture.h
                LIBS NimbrelMain VogGUISim WEBENGINE)
target_include_directories(test_kit_window PRIVATE ${CMAKE_SOURCE_DIR}/tests/Brisvane)
target_compile_definitions(test_kit_window PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
set_tests_properties(test_kit_window PROPERTIES TIMEOUT 240)
