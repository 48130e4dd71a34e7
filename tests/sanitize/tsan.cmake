# The wall manager and the TV-wall module under ThreadSanitizer, built with clang in a project of
# their own (like the fuzz targets).
find_program(NIMBREL_TSAN_CLANGXX clang++)
if(NIMBREL_TSAN_CLANGXX)
    add_test(NAME tsan_video_wall COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_tsan.sh ${CMAKE_BINARY_DIR}/tsan)
    set_tests_properties(tsan_video_wall PROPERTIES LABELS tsan TIMEOUT 900)
endif()
