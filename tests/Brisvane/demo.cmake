# The demo as a shop owner meets it: devplatform's pages and demo video with the real main window
# on a real X server (every camera plays, today's recordings, the dome's first preset).
nimbrel_qt_test(test_brisvane_demo SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_demo.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS NimbrelMain NimbrelDevPlatform FluxarSim VogGUISim WEBENGINE OWN_SCREEN)
set_tests_properties(test_brisvane_demo PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300)
target_compile_definitions(test_brisvane_demo PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
