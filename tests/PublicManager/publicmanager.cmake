# The page helper for link toasts, window activation and web addresses, with a real page.
nimbrel_qt_test(test_public_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_public_manager.cpp LIBS NimbrelWeb VogGUISim vblSim WEBENGINE)
