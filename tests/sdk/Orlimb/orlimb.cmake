nimbrel_gtest(test_orlimb SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_orlimb.cpp LIBS OrlimbSim Harlo)
