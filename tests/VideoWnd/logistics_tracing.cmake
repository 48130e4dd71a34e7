# The order and trace views on recordings made at run time: pane fill, layout choice, the search
# tags and axis, closing the previous further channels, the module-15 reuse of loaded records and
# the bounded channel list.
nimbrel_qt_test(test_logistics_tracing SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_logistics_tracing.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelVideoWnd FluxarSim vblSim VogGUISim)
target_include_directories(test_logistics_tracing PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_logistics_tracing PROPERTIES TIMEOUT 180)
