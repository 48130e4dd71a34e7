# The page-call dispatcher of the main window: malformed calls, routing by module, the method
# table, and calls and notices through a real page.
nimbrel_qt_test(test_brisvane_dispatch SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_dispatch.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS NimbrelMain VogGUISim vblSim WEBENGINE)
