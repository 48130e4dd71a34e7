# Exports to real files through the real main window and a scripted page, against a loopback
# platform and a second loopback host: generic exports, report workbooks, signed downloads,
# pictures with their watermark, cancel and stall.
nimbrel_qt_test(test_brisvane_exports SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_exports.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain NimbrelDevPlatform VogGUISim vblSim WEBENGINE)
