nimbrel_qt_test(test_voggui SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_voggui.cpp LIBS VogGUISim)
