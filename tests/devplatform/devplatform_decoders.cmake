# devplatform's demo decoders: the device map entries the logic library logs in to, the first-start
# organisation it loads, and the page /sim/decoders over the map and the decoders' memory.
nimbrel_gtest(test_devplatform_decoders SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_devplatform_decoders.cpp
              LIBS NimbrelDevPlatform KeltoLogicSim Harlo)
target_include_directories(test_devplatform_decoders PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
