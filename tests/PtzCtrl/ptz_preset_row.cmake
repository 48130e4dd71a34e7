# The preset row and dialog, on the offscreen platform.
nimbrel_qt_test(test_ptz_preset_row SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ptz_preset_row.cpp LIBS NimbrelModules VogGUISim)
