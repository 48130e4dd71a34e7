# Seeking in a playing recording through the media library against a bare libavformat seek and
# libavcodec decode to the same picture.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_PLAYBACK_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
nimbrel_benchmark(bench_playback SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_playback.cpp
                  LIBS FluxarSim PkgConfig::BENCH_PLAYBACK_FFMPEG)
