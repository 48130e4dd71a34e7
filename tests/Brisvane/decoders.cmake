# The decoder page behind the real main window: a scripted page announces a shop's decoders, the
# simulated decoders answer, the manual dialog adds, deletes reach the page, logout forgets the shop.
nimbrel_qt_test(test_brisvane_decoders SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_decoders.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain KeltoLogicSim VogGUISim vblSim WEBENGINE)
target_compile_definitions(test_brisvane_decoders PRIVATE NIMBREL_SKIN_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane/Skin")
set_tests_properties(test_brisvane_decoders PROPERTIES TIMEOUT 180)
