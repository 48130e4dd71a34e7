# The record time bar painting 64 full rows against QPainter filling the same rectangles.
nimbrel_benchmark(bench_timebar SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_timebar.cpp LIBS NimbrelVideoWnd)
