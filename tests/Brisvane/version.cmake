# The version check that starts the updater, and the consumer-cloud token refresh, against
# loopback servers. The test program runs from a folder of its own with a stand-in updater
# beside it, where the client looks for the updater.
set(brisvane_version_bin ${CMAKE_BINARY_DIR}/tests/Brisvane/version-bin)
add_executable(test_brisvane_version_updater ${CMAKE_CURRENT_LIST_DIR}/fake_update.cpp)
target_link_libraries(test_brisvane_version_updater PRIVATE Qt5::Core)
set_target_properties(test_brisvane_version_updater PROPERTIES OUTPUT_NAME update
                      RUNTIME_OUTPUT_DIRECTORY ${brisvane_version_bin})

nimbrel_qt_test(test_brisvane_version SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_version.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS FluxarSim NimbrelMain VogGUISim vblSim WEBENGINE)
set_target_properties(test_brisvane_version PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${brisvane_version_bin})
add_dependencies(test_brisvane_version test_brisvane_version_updater)
