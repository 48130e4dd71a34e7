# The decoder page's manual dialog over the logic library, and its two-view table, on the
# offscreen platform.
nimbrel_qt_test(test_manual_add_device SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_manual_add_device.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelModules KeltoLogicSim VogGUISim vblSim Harlo)
set_tests_properties(test_manual_add_device PROPERTIES TIMEOUT 120)
nimbrel_qt_test(test_dev_add_tableview SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dev_add_tableview.cpp LIBS NimbrelModules)
