nimbrel_gtest(test_brask SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brask.cpp LIBS BraskSim)
