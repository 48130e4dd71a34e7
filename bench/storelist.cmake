# A store list of 64 channels opened from the page against 64 bare opens of the media library.
nimbrel_benchmark(bench_store_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_store_list.cpp LIBS NimbrelVideoWnd FluxarSim)
