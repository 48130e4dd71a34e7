nimbrel_qt_test(test_voggui_notices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_voggui_notices.cpp LIBS VogGUISim)
