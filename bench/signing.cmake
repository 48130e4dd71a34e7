nimbrel_benchmark(bench_signing SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_signing.cpp LIBS NimbrelFoundation OpenSSL::Crypto)
