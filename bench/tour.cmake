# A video-tour swap against an open: from SwapPreOpenVideo and from OpenVideo to the first picture
# drawn of the same clip, through a real view and the media library.
nimbrel_benchmark(bench_tour SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tour.cpp LIBS NimbrelModules FluxarSim)
