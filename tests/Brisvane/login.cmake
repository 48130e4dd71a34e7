# Login and logout through the local platform's real login page, the client's notices to the
# page, the message centre, the machine identity, the settings exchange and the announcements.
nimbrel_qt_test(test_brisvane_login SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_login.cpp
                                    ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS FluxarSim NimbrelMain NimbrelDevPlatform VogGUISim vblSim WEBENGINE)
