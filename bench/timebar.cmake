# The record time bar painting 64 full rows against the same rows painted with QPainter alone.
nimbrel_benchmark(bench_timebar SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_timebar.cpp LIBS NimbrelVideoWnd)
# The skin beside the program gives the bar its colours and its labels their font.
add_dependencies(bench_timebar NimbrelResources)
