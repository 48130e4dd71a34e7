# Tests of the cipher library. Unit tests link the internal static library; the host test only
# loads libHalvik.so, as a host does.
add_library(halvik_test_keys STATIC ${CMAKE_CURRENT_LIST_DIR}/HalvikTestKeys.cpp ${CMAKE_CURRENT_LIST_DIR}/HalvikTestKeys.h)
target_include_directories(halvik_test_keys PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(halvik_test_keys PUBLIC OpenSSL::Crypto ZLIB::ZLIB)

nimbrel_gtest(test_halvik_primitives SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_primitives.cpp
    LIBS HalvikCore BraskSim halvik_test_keys nimbrel_test_support)

nimbrel_gtest(test_halvik_digests SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_digests.cpp
    LIBS HalvikCore BraskSim halvik_test_keys)

nimbrel_gtest(test_halvik_cipherinfo SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_cipherinfo.cpp
    LIBS HalvikCore BraskSim halvik_test_keys nimbrel_test_support)

nimbrel_gtest(test_halvik_keyfiles SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_keyfiles.cpp
    LIBS HalvikCore BraskSim halvik_test_keys nimbrel_test_support)

# The host links only the framework and finds libHalvik.so by its build path.
nimbrel_gtest(test_halvik_host SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_host.cpp
    LIBS BraskSim halvik_test_keys nimbrel_test_support ${CMAKE_DL_LIBS})
target_include_directories(test_halvik_host PRIVATE ${CMAKE_SOURCE_DIR}/Halvik)
target_compile_definitions(test_halvik_host PRIVATE HALVIK_LIBRARY="$<TARGET_FILE:Halvik>")
add_dependencies(test_halvik_host Halvik)

# SM3, SM4 and SM2 of the key-management client against vectors and OpenSSL.
nimbrel_gtest(test_halvik_gmcrypto SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_gmcrypto.cpp
    LIBS HalvikCore BraskSim halvik_test_keys nimbrel_test_support)

# Key-sync client against the fake key-sync server.
nimbrel_gtest(test_halvik_keysync SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_keysync.cpp
    LIBS HalvikCore BraskSim halvik_test_keys halvik_kms_fakes nimbrel_test_support)

# Key-management HTTP client and module against the fake servers.
nimbrel_gtest(test_halvik_kms SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_kms.cpp ${CMAKE_CURRENT_LIST_DIR}/KmsTestBed.h
    LIBS HalvikCore BraskSim halvik_test_keys halvik_kms_fakes nimbrel_test_support)

# The key-service cipher end to end against the fake servers.
nimbrel_gtest(test_halvik_ostrel SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_halvik_ostrel.cpp ${CMAKE_CURRENT_LIST_DIR}/KmsTestBed.h
    LIBS HalvikCore BraskSim halvik_test_keys halvik_kms_fakes nimbrel_test_support)
