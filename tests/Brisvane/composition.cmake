# A wall composed with the real main window's logic modules reaches the simulated decoder, its
# memory and the local platform's decoder page.
nimbrel_qt_test(test_brisvane_composition SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_composition.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain NimbrelDevPlatform KeltoLogicSim VogGUISim WEBENGINE)
set_tests_properties(test_brisvane_composition PROPERTIES TIMEOUT 180)
