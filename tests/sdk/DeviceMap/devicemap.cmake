# The simulated devices' map and the decoders' memory: decoder entries, the whole-map refusal and
# its one log line, and the memory file's form.
nimbrel_gtest(test_devicemap SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devicemap.cpp LIBS DeviceMap vblSim)
target_include_directories(test_devicemap PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
