# The working-set query of the video views' memory check, read from the kernel.
nimbrel_qt_test(test_process_memory SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_process_memory.cpp LIBS platform)
