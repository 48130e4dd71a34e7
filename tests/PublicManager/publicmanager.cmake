# The page helper for link toasts, window activation and web addresses, with a real page.
nimbrel_qt_test(tst_CPublicManager SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CPublicManager.cpp LIBS NimbrelWeb VogGUISim vblSim WEBENGINE)
