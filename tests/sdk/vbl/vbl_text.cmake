# The base library's code-page converter, address look-up and bounded copy.
nimbrel_gtest(test_vbl_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_vbl_text.cpp LIBS vblSim vblCharset)
