nimbrel_qt_test(test_fluxarthread SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxarthread.cpp LIBS FluxarSim NimbrelFoundation)
