# Decoding and drawing 1 to 64 panes through the media library against a bare libavcodec loop, the
# share of pictures shown on time for 64 panes, and open-to-first-picture against a bare open and
# first decode.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
pkg_check_modules(BENCH_XCB REQUIRED IMPORTED_TARGET xcb)
nimbrel_benchmark(bench_video SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_video.cpp
                  LIBS FluxarSim PkgConfig::BENCH_FFMPEG PkgConfig::BENCH_XCB)
