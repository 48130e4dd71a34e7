# The organisation tree over 100,000 nodes: a search as the tree control runs it against plain items
# under a recursively filtering QSortFilterProxyModel, and building the tree model from the logic
# library against appending the same items to a QStandardItemModel.
nimbrel_benchmark(bench_tree SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_tree.cpp
                  LIBS NimbrelUICommonModule KeltoLogicSim Harlo)
