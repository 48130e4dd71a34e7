nimbrel_qt_test(test_top_toolbar SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_top_toolbar.cpp LIBS NimbrelWeb vblSim NimbrelDevPlatform)
