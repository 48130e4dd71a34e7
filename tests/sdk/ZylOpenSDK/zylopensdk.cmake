# The consumer-cloud SDK stand-in's picture decryption against its test face's encryption.
nimbrel_gtest(test_zylopensdk SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_zylopensdk.cpp LIBS ZylOpenSDKSim)
