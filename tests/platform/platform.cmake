nimbrel_qt_test(test_platform SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_platform.cpp LIBS platform nimbrel_own_x_server)
# The monitor query is checked against a private X server of a known size.
find_package(X11 REQUIRED)
target_link_libraries(test_platform PRIVATE X11::X11)
