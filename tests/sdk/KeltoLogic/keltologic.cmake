# The logic library stand-in against real files in a temporary folder: answers on its thread in
# order, the organisation file, the simulated decoders' logins and walls, their memory file.
nimbrel_gtest(test_keltologic SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_keltologic.cpp LIBS KeltoLogicSim Harlo vblSim)
target_include_directories(test_keltologic PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
set_tests_properties(test_keltologic PROPERTIES TIMEOUT 120)
