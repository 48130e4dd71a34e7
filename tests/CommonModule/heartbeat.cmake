nimbrel_qt_test(test_heartbeat SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_heartbeat.cpp LIBS NimbrelFoundation vblSim)
