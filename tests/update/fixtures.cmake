# What the updater's tests share: zip packages and publisher signatures made at run time, and one
# small program that stands in for the client and for the kit's notification program.
find_path(UPDATE_TEST_QUAZIP_INCLUDE_DIR quazip5/quazip.h REQUIRED)
find_library(UPDATE_TEST_QUAZIP_LIBRARY NAMES quazip5 REQUIRED)
add_library(update_test_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/UpdateFixtures.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/UpdateFixtures.h)
target_include_directories(update_test_fixtures PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_include_directories(update_test_fixtures SYSTEM PRIVATE ${UPDATE_TEST_QUAZIP_INCLUDE_DIR})
target_link_libraries(update_test_fixtures PUBLIC Qt5::Core PRIVATE ${UPDATE_TEST_QUAZIP_LIBRARY} OpenSSL::Crypto)

add_executable(update_process_standin ${CMAKE_CURRENT_LIST_DIR}/process_standin.cpp)
set_target_properties(update_process_standin PROPERTIES AUTOMOC OFF
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/update)
