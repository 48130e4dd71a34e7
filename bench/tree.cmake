# The organisation tree over 100,000 nodes: a search as the tree control runs it against plain items
# under a recursively filtering QSortFilterProxyModel, and building the tree model from the logic
# library against appending the same items to a QStandardItemModel; the region tree's build and
# search over the same organisation against the same baselines.
nimbrel_benchmark(bench_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tree.cpp
                  LIBS NimbrelUICommonModule KeltoLogicSim Harlo)
