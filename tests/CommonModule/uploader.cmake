nimbrel_qt_test(test_uploader SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_uploader.cpp LIBS NimbrelFoundation VogGUISim vblSim)
