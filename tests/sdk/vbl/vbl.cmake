nimbrel_gtest(test_vbl SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_vbl.cpp LIBS vblSim)
