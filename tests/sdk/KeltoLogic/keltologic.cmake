# The logic library stand-in against real files in a temporary folder: answers on its thread in
# order, the organisation file, the simulated decoders' logins and walls, their memory file.
nimbrel_gtest(test_keltologic SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_keltologic.cpp ${CMAKE_CURRENT_LIST_DIR}/LogicFixture.h LIBS KeltoLogicSim Harlo vblSim)
target_include_directories(test_keltologic PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
set_tests_properties(test_keltologic PROPERTIES TIMEOUT 120)
# The TV-wall module against simulated decoders: every answer on the library's thread, windows,
# splits, tours, schemes, the decoders' memory across a restart, and the wall and plan files.
nimbrel_gtest(test_keltologic_walls SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_keltologic_walls.cpp
              ${CMAKE_CURRENT_LIST_DIR}/LogicFixture.h LIBS KeltoLogicSim Harlo vblSim)
target_include_directories(test_keltologic_walls PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
set_tests_properties(test_keltologic_walls PROPERTIES TIMEOUT 120)
