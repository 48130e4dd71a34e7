# The fuzz targets: built with clang in a separate project by run_fuzz.sh. The test suite replays
# each target's seeds and searches on for a few seconds; longer searches are run by hand
# (tests/fuzz/run_fuzz.sh <seconds> [build] [target]). The targets share the build folder, so they
# do not run at the same time.
find_program(NIMBREL_CLANGXX clang++)
if(NIMBREL_CLANGXX)
    # The page calls, the simulated devices' map, the split layout files beside the program, the
    # logic library's organisation, wall and plan files, the decoders' memory, and what an outside
    # tester fed the client and its libraries: the key-sync and key-service replies, SM2's outside
    # input, the encrypted key files, the updater's packages, the tour configuration, the
    # settings files, the Base64 export replies and the heads of replies to the page's downloads.
    foreach(target page_call device_map split_layout organization_file decoder_state wall_file key_sync_reply
                   key_service_reply sm2_input key_file updater_zip tour_config settings_values
                   json_file_reply reply_head)
        add_test(NAME fuzz_${target} COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh 5 ${CMAKE_BINARY_DIR}/fuzz ${target})
        set_tests_properties(fuzz_${target} PROPERTIES LABELS fuzz TIMEOUT 900 RESOURCE_LOCK fuzz-build)
    endforeach()
endif()
