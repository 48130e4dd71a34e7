nimbrel_qt_test(titlebar SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CTopToolbar.cpp LIBS NimbrelWeb vblSim)
