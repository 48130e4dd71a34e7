# The organisation tree over the real main window's organisation module and devplatform's demo
# organisation, on a real X server.
nimbrel_qt_test(test_tree_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_tree_window.cpp
                ${CMAKE_SOURCE_DIR}/tests/Brisvane/BrisvaneTestAccess.h ${CMAKE_SOURCE_DIR}/tests/Brisvane/PageWindowFixture.h
                LIBS NimbrelMain NimbrelDevPlatform KeltoLogicSim VogGUISim WEBENGINE OWN_SCREEN)
target_include_directories(test_tree_window PRIVATE ${CMAKE_SOURCE_DIR}/tests/Brisvane)
target_compile_definitions(test_tree_window PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
set_tests_properties(test_tree_window PROPERTIES TIMEOUT 240)
