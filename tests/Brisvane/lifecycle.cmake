# The main window's life: start and release of the outside libraries, the first page, the
# window size and the close conversation with a real page.
nimbrel_qt_test(test_brisvane_lifecycle SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_lifecycle.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS FluxarSim KeltoLogicSim NimbrelMain OrlimbSim VogGUISim WEBENGINE)
