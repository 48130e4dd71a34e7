# The page-call fuzz target: built with clang in a separate project by run_fuzz.sh, run for 60 s.
find_program(NIMBREL_CLANGXX clang++)
if(NIMBREL_CLANGXX)
    add_test(NAME fuzz_page_call COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 60 ${CMAKE_BINARY_DIR}/fuzz-page-call)
    set_tests_properties(fuzz_page_call PROPERTIES LABELS fuzz TIMEOUT 900)
endif()
