# The video-wall page's wall manager behind the real main window: the wall file at start, the
# decoder's walls once it is online, and a second window on the same folder; a new user binds a
# channel from the page through the password prompt.
nimbrel_qt_test(test_brisvane_video_wall SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_video_wall.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                LIBS NimbrelMain NimbrelDevPlatform KeltoLogicSim VogGUISim vblSim WEBENGINE)
set_tests_properties(test_brisvane_video_wall PROPERTIES TIMEOUT 180)
