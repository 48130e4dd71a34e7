# The demo devices' video made by devplatform, read back through the media library.
nimbrel_gtest(test_demomedia SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_demomedia.cpp LIBS NimbrelDevPlatform FluxarSim)
set_tests_properties(test_demomedia PROPERTIES TIMEOUT 240)
