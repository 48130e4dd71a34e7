nimbrel_gtest(test_harlo SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_harlo.cpp LIBS HarloSim)
