nimbrel_qt_test(test_network SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_network.cpp LIBS NimbrelFoundation vblSim)
