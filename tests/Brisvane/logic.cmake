# The logic library behind the real main window: the device map reaches it before it starts, the
# organisation file loads, and a decoder added to it logs in to the simulated device.
nimbrel_qt_test(test_brisvane_logic SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_logic.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain KeltoLogicSim VogGUISim WEBENGINE)
set_tests_properties(test_brisvane_logic PROPERTIES TIMEOUT 180)
