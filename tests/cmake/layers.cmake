# Each folder of the client includes only what its library links: the include check over the
# sources with the table CMake wrote from the links, and the check's own cases on small trees.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
get_property(nimbrel_layer_table GLOBAL PROPERTY NIMBREL_LAYER_TABLE)
add_test(NAME layer_includes
         COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.py
                 --sources ${PROJECT_SOURCE_DIR}/main/Brisvane --table ${nimbrel_layer_table})
add_test(NAME layer_includes_check COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_LIST_DIR}/test_check_layer_includes.py)
# A shared library links with only what it declares: a call into another one fails to build.
if(NIMBREL_SHARED_LIBS)
    add_test(NAME layer_links_check COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_LIST_DIR}/test_undeclared_link.py)
    set_tests_properties(layer_links_check PROPERTIES LABELS layers)
endif()
set_tests_properties(layer_includes layer_includes_check PROPERTIES LABELS layers)
