# Login and logout through the local platform's real login page, the client's notices to the
# page, the message centre, the machine identity, the settings exchange and the announcements.
# A question open at logout is a dialog on screen: that one runs under a window manager too.
nimbrel_qt_test(test_brisvane_login SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_login.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS FluxarSim NimbrelMain NimbrelDevPlatform VogGUISim vblSim WEBENGINE
                WINDOW_MANAGER questionsEndWithTheSession)
