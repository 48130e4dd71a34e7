nimbrel_gtest(test_vbl_queue SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_vbl_queue.cpp LIBS vblSim vblJson)
