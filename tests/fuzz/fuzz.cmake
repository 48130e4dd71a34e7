# The fuzz targets: built with clang in a separate project by run_fuzz.sh; page calls run for 60 s.
find_program(NIMBREL_CLANGXX clang++)
if(NIMBREL_CLANGXX)
    add_test(NAME fuzz_page_call COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 60 ${CMAKE_BINARY_DIR}/fuzz)
    # The simulated devices' map reader: a short run; both share the build folder, so
    # they do not build it at the same time.
    add_test(NAME fuzz_device_map COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 20 ${CMAKE_BINARY_DIR}/fuzz device_map)
    set_tests_properties(fuzz_device_map PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    # The split layout files beside the program: a short run.
    add_test(NAME fuzz_split_layout COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 20 ${CMAKE_BINARY_DIR}/fuzz split_layout)
    set_tests_properties(fuzz_split_layout PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    # The logic library's organisation file: a short run.
    add_test(NAME fuzz_organization_file
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 20 ${CMAKE_BINARY_DIR}/fuzz organization_file)
    set_tests_properties(fuzz_organization_file PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    # The decoders' memory and the logic library's wall and plan files: short runs.
    foreach(target decoder_state wall_file)
        add_test(NAME fuzz_${target} COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 20 ${CMAKE_BINARY_DIR}/fuzz ${target})
        set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    endforeach()
    set_tests_properties(fuzz_page_call PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    # What an outside tester fed the client and its libraries: the key-sync and key-service
    # replies, SM2's outside input, the encrypted key files, the updater's packages, the tour
    # configuration, the settings files, the Base64 export replies and the replies to the page's
    # downloads. Short runs: the seeds and a
    # few seconds of search.
    foreach(target key_sync_reply key_service_reply sm2_input key_file updater_zip tour_config settings_values
                   json_file_reply http_body_stream)
        add_test(NAME fuzz_${target} COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 12 ${CMAKE_BINARY_DIR}/fuzz ${target})
        set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    endforeach()
endif()
