# The wall manager and the TV-wall module under ThreadSanitizer, built with clang in a project of
# their own (like the fuzz targets). A build that is itself sanitized leaves it to the plain one.
find_program(NIMBREL_TSAN_CLANGXX clang++)
if(NIMBREL_TSAN_CLANGXX AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    add_test(NAME tsan_video_wall COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_tsan.sh ${CMAKE_BINARY_DIR}/tsan)
    set_tests_properties(tsan_video_wall PROPERTIES LABELS tsan TIMEOUT 900)
endif()
