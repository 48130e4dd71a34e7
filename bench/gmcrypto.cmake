nimbrel_benchmark(bench_gmcrypto SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_gmcrypto.cpp LIBS HalvikCore OpenSSL::Crypto)
