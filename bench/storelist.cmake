# A store list of 64 channels opened from the page to the 64th first picture, against 64 bare
# opens and first decodes with FFmpeg; beside it the call's own time against 64 bare starts.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_STORE_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
nimbrel_benchmark(bench_store_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_store_list.cpp
                  LIBS NimbrelVideoWnd FluxarSim PkgConfig::BENCH_STORE_FFMPEG)
# The shipped split layouts, read from the sources: the copies beside the program come from the
# client's resource target, which a build of this benchmark alone does not make.
target_compile_definitions(bench_store_list PRIVATE
    NIMBREL_LAYOUT_FOLDER="${PROJECT_SOURCE_DIR}/main/Brisvane")
