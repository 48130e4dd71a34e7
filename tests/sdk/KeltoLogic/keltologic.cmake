nimbrel_gtest(test_keltologic SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_keltologic.cpp LIBS KeltoLogicSim Harlo)
