# The logic library's getters over an organisation of 100,000 nodes against the same records in
# plain hash maps.
nimbrel_benchmark(bench_organization SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_organization.cpp LIBS KeltoLogicSim Harlo)
