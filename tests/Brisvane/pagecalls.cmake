# The page calls that the main window works itself (windows and files, exports and downloads,
# heat maps, device batches, wall binding, user information), sent by a real page and through
# the window's page-call entry.
nimbrel_qt_test(test_brisvane_pagecalls SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_pagecalls.cpp
                                        ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h
                LIBS NimbrelMain VogGUISim vblSim WEBENGINE)
