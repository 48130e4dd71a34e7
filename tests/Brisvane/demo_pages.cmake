# The demo's pages that once led a new user nowhere (the account, the message centre, the Faces page's
# matches, the video wall before the decoder page, the till's day strip), with devplatform's pages
# and the real main window on an X server of its own, whose screen it reads back.
nimbrel_qt_test(test_brisvane_demo_pages SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_demo_pages.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS NimbrelMain NimbrelDevPlatform VogGUISim WEBENGINE OWN_SCREEN
                WINDOW_MANAGER theEnvelopeShowsTheShopsMessages)
set_tests_properties(test_brisvane_demo_pages test_brisvane_demo_pages_wm PROPERTIES TIMEOUT 300)
target_compile_definitions(test_brisvane_demo_pages PRIVATE NIMBREL_SHIPPED_DIR="${CMAKE_SOURCE_DIR}/main/Brisvane")
