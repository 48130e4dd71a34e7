# The graphics-view wall (64 screens of 16 windows) against a bare QGraphicsView drawing the same
# things: a group drag, a corner resize and a wheel step, each one event and one full frame; and the
# multi-document view (mode 1) zoomed and panned against the same sub-windows in bare areas.
nimbrel_benchmark(bench_wall_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_wall_view.cpp LIBS NimbrelTVMatrix)
# The synthetic mouse of the tests delivers the events; the skin beside the program gives the pictures.
target_include_directories(bench_wall_view PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
add_dependencies(bench_wall_view NimbrelResources)
