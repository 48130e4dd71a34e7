# The intercom library's tests: hosts that link the real libDorvent.so and drive it over the
# SDK stand-in.
add_library(dorvent_test_host STATIC
    ${CMAKE_CURRENT_LIST_DIR}/IntercomHost.cpp ${CMAKE_CURRENT_LIST_DIR}/IntercomHost.h
    ${CMAKE_CURRENT_LIST_DIR}/RecordingListener.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordingListener.h)
target_include_directories(dorvent_test_host PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(dorvent_test_host PUBLIC Dorvent HarloSim GTest::gtest)

nimbrel_gtest(test_dorvent_calls SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dorvent_calls.cpp LIBS dorvent_test_host)
target_compile_definitions(test_dorvent_calls PRIVATE DORVENT_LIBRARY="$<TARGET_FILE:Dorvent>")

nimbrel_gtest(test_dorvent_notices SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dorvent_notices.cpp LIBS dorvent_test_host)
