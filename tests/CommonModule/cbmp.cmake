nimbrel_qt_test(test_cbmp SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_cbmp.cpp LIBS NimbrelFoundation)
# Golden files made by make_heatmap_fixtures.py, an independent reference of the renderer.
target_compile_definitions(test_cbmp PRIVATE HEATMAP_DATA_DIR="${CMAKE_CURRENT_LIST_DIR}/data/heatmap")
