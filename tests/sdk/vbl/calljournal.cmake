nimbrel_gtest(test_calljournal SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_calljournal.cpp
    LIBS FluxarSim vbl Fluxar Harlo KeltoLogicSim Orlimb)
