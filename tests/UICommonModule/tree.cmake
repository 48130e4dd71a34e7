# The organisation tree over the logic library's simulated organisation module, on the offscreen
# platform: the model with its icons and drag data, the proxy's filter, search and sort, and the
# control with its delegate and view.
foreach(tree_test test_tree_model test_tree_proxy test_tree_ctrl test_region_tree test_access_tree)
    nimbrel_qt_test(${tree_test} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${tree_test}.cpp
                    ${CMAKE_CURRENT_LIST_DIR}/TreeOrganization.h
                    LIBS NimbrelUICommonModule KeltoLogicSim vblSim Harlo)
    target_compile_definitions(${tree_test} PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
endforeach()
