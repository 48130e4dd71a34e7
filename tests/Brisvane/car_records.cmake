# Vehicle stays opened by a real page through the main window, on recordings made at test time:
# the record's reading and table, the search and play windows of both record types, a stay in
# progress played live, and the one notice of the dialog's close.
nimbrel_qt_test(test_brisvane_car_records SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_car_records.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_CURRENT_LIST_DIR}/PageWindowFixture.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim WEBENGINE
                WINDOW_MANAGER maximiseButtonToggles)
target_include_directories(test_brisvane_car_records PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_car_records test_brisvane_car_records_wm PROPERTIES TIMEOUT 240)
