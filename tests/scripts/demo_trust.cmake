# scripts/run's demo certificate authority and the client's trust of it, in folders of the test's own.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME test_demo_trust COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_LIST_DIR}/test_demo_trust.py)
