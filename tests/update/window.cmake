nimbrel_qt_test(test_update_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_update_window.cpp
                LIBS UpdateCore update_test_fixtures VogGUISim WINDOW_MANAGER titleBarButtonsAndState)
target_compile_definitions(test_update_window PRIVATE
    UPDATE_STANDIN_BINARY="$<TARGET_FILE:update_process_standin>" NIMBREL_LRELEASE="${NIMBREL_LRELEASE}")
add_dependencies(test_update_window update_process_standin)
