# A recording download by time through the media library against a bare libavformat remux of the
# same packets of the same 20 segments.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_DOWNLOAD_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
nimbrel_benchmark(bench_download SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_download.cpp
                  LIBS FluxarSim PkgConfig::BENCH_DOWNLOAD_FFMPEG)
