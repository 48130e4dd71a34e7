nimbrel_gtest(test_fluxar SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar.cpp LIBS Fluxar)
