# The download centre through the real main window and a scripted page, on recordings made at test
# time and a loopback platform: a range across a gap as one file, five downloads at once, cut and
# stalled transfers, picture tasks, logout.
nimbrel_qt_test(test_brisvane_downloads SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_downloads.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE)
target_include_directories(test_brisvane_downloads PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_downloads PROPERTIES TIMEOUT 240)
