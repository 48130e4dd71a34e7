# The file player on clips made at run time: length, position, seeks, pause, the rest at the end,
# sound and the files it refuses.
nimbrel_gtest(test_zentor SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_zentor.cpp
              ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
              LIBS ZentorSim FluxarSim)
target_include_directories(test_zentor PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
