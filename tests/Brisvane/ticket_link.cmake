# Point-of-sale ticket linkage: ticket readings, and a real cash-register call through the main
# window that shows the receipt page of a loopback platform beside the recording around the sale.
nimbrel_qt_test(test_brisvane_ticket_link SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_brisvane_ticket_link.cpp
                ${CMAKE_CURRENT_LIST_DIR}/BrisvaneTestAccess.h ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.cpp
                ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar/FluxarClips.h
                LIBS NimbrelMain FluxarSim VogGUISim xcb WEBENGINE
                WINDOW_MANAGER ticketDialogOpensOverTheWindow)
target_include_directories(test_brisvane_ticket_link PRIVATE ${CMAKE_SOURCE_DIR}/tests/sdk/Fluxar)
set_tests_properties(test_brisvane_ticket_link test_brisvane_ticket_link_wm PROPERTIES TIMEOUT 240)
