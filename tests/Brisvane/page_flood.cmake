# A page that floods the client's log with console messages and bad page calls, through the real
# main window and its log folder.
nimbrel_qt_test(test_brisvane_page_flood SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_page_flood.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain VogGUISim vblSim WEBENGINE)
