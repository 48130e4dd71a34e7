# The download jobs' worker thread: a real transfer from the loopback server on the job's own
# thread, on the offscreen platform.
nimbrel_qt_test(test_download_jobs SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_download_jobs.cpp LIBS NimbrelModules)
