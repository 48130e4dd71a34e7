# The main window's module objects: lazy creation and wiring, switching by route, placement by
# the page, and the PTZ and fish-eye panels.
nimbrel_qt_test(test_brisvane_modules SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_modules.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS NimbrelMain VogGUISim WEBENGINE)
