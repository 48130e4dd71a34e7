# Pictures past the size limit in the middle of a stream, on MJPEG streams made at run time.
nimbrel_gtest(test_fluxar_limits SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_fluxar_limits.cpp
              ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.cpp ${CMAKE_CURRENT_LIST_DIR}/FluxarClips.h LIBS FluxarSim)
