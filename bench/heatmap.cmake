# The heat map's whole render and a user's whole request (render, BMP, JPEG, Base64) against
# FFmpeg's own 15 x 15 median filter on the same frame.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_HEATMAP_FFMPEG REQUIRED IMPORTED_TARGET libavfilter libavutil)
nimbrel_benchmark(bench_heatmap SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_heatmap.cpp
                  LIBS NimbrelVideoWnd PkgConfig::BENCH_HEATMAP_FFMPEG)
