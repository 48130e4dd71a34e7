nimbrel_benchmark(bench_heatmap SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_heatmap.cpp LIBS NimbrelFoundation)
