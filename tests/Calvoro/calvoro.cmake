# The intercom process object with the stand-in intercom program (build/bin/Calvoro): the login
# on the program's input, the socket lines, the peer check, restarts and their back-off.
nimbrel_qt_test(test_calvoro SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_calvoro.cpp LIBS NimbrelModules)
add_dependencies(test_calvoro Calvoro)
