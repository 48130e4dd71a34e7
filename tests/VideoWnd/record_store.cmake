# The playback view's record queries and record store, on recording segments made at run time.
nimbrel_qt_test(test_record_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_record_store.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelVideoWnd FluxarSim)
target_include_directories(test_record_store PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_record_store PROPERTIES TIMEOUT 180)
