# The decoder page's manual dialog over the logic library, and its two-view table, on the
# offscreen platform.
nimbrel_qt_test(test_manual_add_device SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_manual_add_device.cpp
                ${CMAKE_CURRENT_LIST_DIR}/DecoderLogic.h
                LIBS NimbrelMain NimbrelModules KeltoLogicSim VogGUISim vblSim Harlo)
target_compile_definitions(test_manual_add_device PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
set_tests_properties(test_manual_add_device PROPERTIES TIMEOUT 120)
nimbrel_qt_test(test_dev_add_tableview SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dev_add_tableview.cpp LIBS NimbrelModules)
